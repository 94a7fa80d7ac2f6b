// The small pieces the document's parts share for what the user sees: a stop message, the
// host's progress window, and notes as the edit dialogs show them.
#pragma once
#include <memory>
#include <string>

#include "seams/IProgress.h"
#include "seams/StringIds.h"

class IDocumentHost;

// A message box with the stop icon and an OK button.
void ShowStop(const std::string& text);
// The host's progress window; null without a host, or, after reporting string 251 with
// `source` and `line` on the error list, when the host cannot make one.
std::unique_ptr<IProgress> MakeHostProgress(IDocumentHost* host, StringId captionId, const char* source, int line);

// Notes as the edit dialogs show them: a note that cannot be read is shown as such, in its
// place an empty edit.
void ShowNotes(const std::string& stored, std::string& shown, std::string& unreadable);
// The edited notes into the record: left empty, a note that cannot be read stays as stored.
void TakeNotes(const std::string& edited, std::string& stored);
