#include "app/HelpTopics.h"

namespace help {

namespace {
constexpr Topic kTopics[] = {
    {"mainFrame", kMainWindow},
    {"jobWindow", "job-window.html"},
    {"helpWindow", kUsingHelp},
    {"newDatabase", "new-database-dialog.html"},
    {"folderBrowser", "folder-picker.html"},
    {"jobPicker", "job-picker.html"},
    {"addJobDialog", "job-dialog.html"},
    {"customerDialog", "customer-dialog.html"},
    {"addTestsDialog", "test-labels-dialog.html"},
    {"uploadDialog", "upload-dialog.html"},
    {"uploadListDialog", "upload-list-dialog.html"},
    {"backupOptionsDialog", "backup-options-dialog.html"},
    {"progressDialog", "progress-window.html"},
    {"animateRemove", "progress-window.html"},
    {"listDialog", "error-list.html"},
    {"aboutBox", "about-box.html"},
};
}  // namespace

std::span<const Topic> Topics() { return kTopics; }

const char* PageOf(std::string_view objectName)
{
    for (const Topic& topic : kTopics)
        if (objectName == topic.objectName) return topic.page;
    return nullptr;
}

}  // namespace help
