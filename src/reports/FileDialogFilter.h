// A file dialog's filter as the language files write it, "description|pattern|...||", turned
// into the filters Qt's file dialog takes, "description (pattern ...)": the header and footer
// dialog's logo picker and the export dialog read theirs through it.
#pragma once
#include <string>
#include <vector>

// One filter per description and pattern pair, up to the first empty description. Patterns
// separated by ';' are separated by blanks; "*.*" becomes "*", every file, as it was meant. A
// description's own parenthesised patterns give way to the pair's. A pair without a pattern
// is left out.
std::vector<std::string> FileDialogFilters(const std::string& designed);
