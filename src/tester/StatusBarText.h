// Status pane 0 shows a text for a scope and its former text again afterwards.
#pragma once
#include <string>

#include "seams/StringIds.h"

class IMainFrame;

class CStatusBarText {
public:
    // A null frame shows nothing.
    CStatusBarText(IMainFrame* frame, StringId id);
    ~CStatusBarText();
    CStatusBarText(const CStatusBarText&) = delete;
    CStatusBarText& operator=(const CStatusBarText&) = delete;

private:
    IMainFrame* m_frame;
    std::string m_saved;
};
