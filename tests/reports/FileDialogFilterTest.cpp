// Designed "description|pattern||" filters turned into the filters Qt's file dialog takes.
#include "reports/FileDialogFilter.h"

#include <gtest/gtest.h>

namespace {

TEST(FileDialogFilterTest, PairsBecomeQtFilters)
{
    struct Row {
        const char* designed;
        std::vector<std::string> filters;
    };
    const Row rows[] = {
        {"Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*||", {"Bitmap Files (*.bmp)", "All Files (*)"}},
        // Several patterns; the description's own list gives way to the pair's.
        {"Text (*.txt)|*.txt; *.csv||", {"Text (*.txt *.csv)"}},
        // Nothing after the first empty description; a pair without patterns is left out.
        {"Bitmaps|*.bmp||Hidden|*.x||", {"Bitmaps (*.bmp)"}},
        {"No pattern||Bitmaps|*.bmp||", {"Bitmaps (*.bmp)"}},
        {"Dangling|", {}},
        {"", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.designed);
        EXPECT_EQ(FileDialogFilters(r.designed), r.filters);
    }
}

// The extension a name typed without one takes from the chosen filter, spelled as it shows.
TEST(FileDialogFilterTest, TheExtensionOfAFilterIsItsFirstPatternsAsShown)
{
    struct Row {
        const char* designed;
        int index;
        const char* extension;
    };
    const char* exports = "CSV Files (*.csv)|*.csv|Text Files (*.txt)|*.txt||";
    const Row rows[] = {
        {exports, 0, "csv"},
        {exports, 1, "txt"},
        {exports, 2, ""},
        {exports, -1, ""},
        {"Text (*.txt)|*.txt; *.csv||", 0, "txt"},
        {"Upper|*.CSV||", 0, "CSV"},
        {"All Files (*.*)|*.*||", 0, ""},
        {"Any|*.c?v||", 0, ""},
        // Indexes count the filters shown: a pair without a pattern is not one.
        {"No pattern||Bitmaps|*.bmp||", 0, "bmp"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.designed) + " " + std::to_string(r.index));
        EXPECT_EQ(FilterExtension(r.designed, r.index), r.extension);
    }
}

}  // namespace
