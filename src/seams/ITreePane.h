// The job tree's view, for what only a view can do: open and close branches, take the display
// font, and follow a change of the current job with the menu and the grid. What the tree holds
// (current job, selection, upload job) is its state's (IJobTreeState). Jobs are named by their
// KeyNo; a key that no node has is ignored. The job window implements it over Qt's tree view.
#pragma once
#include <string>

class ITreePane {
public:
    virtual ~ITreePane() = default;

    virtual void ExpandJob(const std::string& key, bool expand) = 0;
    virtual void ExpandRoot() = 0;
    // After the display font changed.
    virtual void RefreshFonts() = 0;
    // The current job changed: the job popup and the grid follow it.
    virtual void OnCurrentNodeChanged() = 0;
    // After the language library was reloaded.
    virtual void OnLanguageChanged() = 0;
};
