// How a window reaches the language file: it asks each time it needs a text, a menu or an
// image, because a language switch replaces the file and a kept pointer would outlive it.
#pragma once
#include <functional>

class CLanguageFile;

// The file in use now; null when none could be read (the windows then show English texts).
using LanguageFileSource = std::function<const CLanguageFile*()>;
