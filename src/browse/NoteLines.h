// Line ends of the notes of jobs and tests: the memo fields hold CR LF line ends, as files
// written on Windows do, while an edit box works with LF alone.
#pragma once
#include <string>

// CR LF (and a lone CR) become LF.
std::string NotesForEdit(const std::string& stored);
// Every line end becomes CR LF; an existing CR LF stays one.
std::string NotesForStore(const std::string& edited);
