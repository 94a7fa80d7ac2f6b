// Text for the database that its code page cannot hold: the check the dialogs and the row
// writers make before anything is written, and the message that names the characters.
#pragma once
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"

// String 31020 with the characters put in: what the user is told.
std::string UnstorableTextMessage(const std::vector<std::string>& characters);

// Every character of the texts that `cp` cannot hold, each once, in the order met.
std::vector<std::string> UnstorableCharactersOf(std::span<const std::string> texts, CodePage cp);

// A text and the name of the field that holds it, as its dialog labels it.
struct NamedText {
    std::string field;
    std::string text;
};

// The message naming each field of `texts` that holds characters `cp` cannot hold, with those
// characters (strings 31801 and 31802); "" when all can be stored.
std::string CheckStorableFields(std::span<const NamedText> texts, CodePage cp);
// Tells the user that message, if there is one; true when the texts are refused. A dialog then
// stays open, every edit in it, for them to be corrected.
bool RefuseUnstorableFields(std::span<const NamedText> texts, CodePage cp);

