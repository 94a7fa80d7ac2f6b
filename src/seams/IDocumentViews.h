// What the views of the open document follow: the document tells each change it made that a
// view shows, and the job window passes it to the pane that shows it. Jobs are named by their
// KeyNo. The document keeps no view of its own; without views nobody is told.
#pragma once
#include <optional>
#include <string>

class IDocumentViews {
public:
    virtual ~IDocumentViews() = default;
    // The current job's tests changed: the grid reloads them. Answers the rows it then shows;
    // nullopt while no grid shows them.
    virtual std::optional<int> TestsChanged() = 0;
    // A job was written below the current job and its node made current.
    virtual void JobAddedUnderCurrent() = 0;
    // A job was written below `parentKey` for the running upload; the parent's branch closes.
    virtual void JobAddedUnder(const std::string& parentKey) = 0;
    // The current job was renamed; its branch closes.
    virtual void JobRenamed(const std::string& key) = 0;
    // The current test's labels were stored anew.
    virtual void TestLabelsChanged(const std::string& from, const std::string& to) = 0;
    // The display font or the language changed: the panes draw their texts anew.
    virtual void FontChanged() = 0;
    virtual void LanguageChanged() = 0;
};
