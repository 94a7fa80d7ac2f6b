// The one program-wide state object: the folders every subsystem uses, the error list, and
// the seams through which the core reaches the user and the language library.
#pragma once
#include <string>

#include "database/ErrorList.h"
#include "database/ProgramServices.h"

class IMainFrame;
class IStringSource;
class IUserInterface;

class CProgramGlobals : public IProgramServices {
public:
    std::string m_DatabaseFolder;  // the open database, always ending in "/"
    std::string m_LogFolder;       // holds "korv.err"; ends in "/"
    std::string m_StartFolder;     // the working folder at start; ends in "/"
    CErrorList m_ErrorList{*this};  // the program's one error list

    // Set by start-up (and by tests); null until then, which makes texts empty and the
    // user interface silent.
    const IStringSource* m_pStrings = nullptr;
    IUserInterface* m_pUserInterface = nullptr;
    IMainFrame* m_pMainFrame = nullptr;  // the main window once start-up made it

    // The text of a string id, empty when there is no library or no such id.
    std::string String(StringId id) const override;
    std::string EnglishString(StringId id) const override;
    IUserInterface* UserInterface() const override { return m_pUserInterface; }
    const std::string& LogFolder() const override { return m_LogFolder; }
    CErrorList& Errors() override { return m_ErrorList; }
    IMainFrame* MainFrame() const override { return m_pMainFrame; }
    const std::string& DatabaseFolder() const override { return m_DatabaseFolder; }
};

extern CProgramGlobals theGlobals;
