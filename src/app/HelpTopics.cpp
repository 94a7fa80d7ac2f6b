/*
 * Holds two fixed tables, one from window object names to help pages and one from numeric help
 * contexts to pages. Lookups scan these tables in order. The listing functions hand out read-only
 * spans over the same constexpr arrays.
 */
#include "app/HelpTopics.h"

namespace help {

namespace {
// Two names may share a page: progressDialog and animateRemove both lead to the progress window's
// page.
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
    {"serialPortDialog", "serial-port-dialog.html"},
    {"backupOptionsDialog", "backup-options-dialog.html"},
    {"progressDialog", "progress-window.html"},
    {"animateRemove", "progress-window.html"},
    {"listDialog", "error-list.html"},
    {"aboutBox", "about-box.html"},
    {"testInfoDialog", "test-info-dialog.html"},
};

// The test sheet's measurement pages by their contexts (0x20000 plus the page's template).
constexpr ContextTopic kContexts[] = {
    {0x201D6, "wiremap-page.html"},     {0x201DC, "pair-data-page.html"},  {0x201DD, "next-page.html"},
    {0x201DE, "return-loss-page.html"}, {0x25C98, "fiber-page.html"},      {0x25C99, "attenuation-page.html"},
    {0x2061B, "acr-page.html"},         {0x25C9D, "psnext-page.html"},     {0x25C9A, "psacr-page.html"},
    {0x2061C, "elfext-page.html"},      {0x25C9E, "psfext-page.html"},
};
}  // namespace

std::span<const Topic> Topics() { return kTopics; }

const char* PageOf(std::string_view objectName)
{
    // The first match wins. Names compare by content through string_view, so objectName need not
    // be null-terminated.
    for (const Topic& topic : kTopics)
        if (objectName == topic.objectName) return topic.page;
    return nullptr;
}

std::span<const ContextTopic> ContextTopics() { return kContexts; }

const char* PageOfContext(std::uint32_t context)
{
    // A context missing from the table yields null rather than a default page.
    for (const ContextTopic& topic : kContexts)
        if (topic.context == context) return topic.page;
    return nullptr;
}

}  // namespace help
