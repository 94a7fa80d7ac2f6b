// Notes keep CR LF line ends in the tables and LF in the edit box.
#include <gtest/gtest.h>

#include "browse/NoteLines.h"

namespace {

TEST(NoteLines, LineEndsTravelBetweenTableAndEditBox)
{
    struct Case {
        const char* stored;
        const char* edited;
    };
    for (const Case& c : {Case{"", ""}, Case{"one line", "one line"}, Case{"a\r\nb\r\n", "a\nb\n"},
                          Case{"a\r\n\r\nb", "a\n\nb"}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(NotesForEdit(c.stored), c.edited);
        EXPECT_EQ(NotesForStore(c.edited), c.stored);
    }
    // What other programs may have written: lone CR or LF line ends.
    EXPECT_EQ(NotesForEdit("a\rb\nc"), "a\nb\nc");
    EXPECT_EQ(NotesForStore("a\r\nb\nc\r"), "a\r\nb\r\nc\r\n");
}

}  // namespace
