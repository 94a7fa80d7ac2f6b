// A message in the main window's first status pane for the length of a scope: the text shown
// before is put back when the object ends, so nested uses unwind in order.
#pragma once
#include <string>

#include "database/ProgramGlobals.h"
#include "seams/StringIds.h"

class IMainFrame;

class CStatusBarText {
public:
    // Saves the pane's text; shows string `id` when it is greater than 0. Without a main frame
    // (none made yet, or a test without windows) every call does nothing.
    explicit CStatusBarText(StringId id, IMainFrame* frame = theGlobals.m_pMainFrame);
    ~CStatusBarText();
    CStatusBarText(const CStatusBarText&) = delete;
    CStatusBarText& operator=(const CStatusBarText&) = delete;

    void SetTextId(StringId id);
    void SetText(const std::string& text);

private:
    IMainFrame* m_pFrame;
    std::string m_strSaved;
};
