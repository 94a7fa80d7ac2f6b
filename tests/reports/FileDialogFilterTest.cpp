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

}  // namespace
