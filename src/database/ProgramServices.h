// What a feature reaches of the program around it: the texts of string ids, the error list,
// the user, the main window and the open database folder. Handed to the objects that use it
// (through their constructors or their feature's services struct), so that a feature names no
// global and a test can hand it a state of its own.
#pragma once
#include <string>

#include "database/ErrorList.h"

class IMainFrame;

class IProgramServices : public IErrorListHost {
public:
    virtual CErrorList& Errors() = 0;
    // The English text of a string id (String gives the language in use).
    virtual std::string EnglishString(StringId id) const = 0;
    // The main window once start-up made it; null before and in most tests.
    virtual IMainFrame* MainFrame() const = 0;
    // The open database, ending in "/".
    virtual const std::string& DatabaseFolder() const = 0;
};
