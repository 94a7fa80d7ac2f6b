// Sorting the test grid as a user does: clicks on the column headers, the sort command with
// its dialog, another job chosen while sorted, and the title the document is asked to show.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

#include "browse/ui/GridPane.h"
#include "browse/ui/GridTableModel.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/SortTestsDialog.h"
#include "browse/ui/TreePane.h"
#include "database/ProgramGlobals.h"
#include "seams/StringIds.h"
#include "support/FakeJobWindowDocument.h"
#include "support/FakeUserInterface.h"
#include "support/GridKeys.h"
#include "support/JobTreeView.h"
#include "support/ScopedGlobals.h"

namespace {

// Fixture: a fake document with the root, the wastebasket, Site A with three tests and Site B with
// two. The frame is shown with Site A clicked.
class GridSortPane : public testing::Test {
protected:
    void SetUp() override
    {
        db.AddJob("0000001", "0000000", "KORV", "R");
        db.AddJob("0000002", "0000001", "Wastebasket", "T");
        db.AddJob("0000003", "0000001", "Site A");
        db.AddJob("0000004", "0000001", "Site B");
        // The To values P2, P3, P1 order the tests differently from their From values, so a To
        // sort visibly moves the rows.
        db.AddTest("0000011", "0000003", "A10", "P2");
        db.AddTest("0000012", "0000003", "B", "P3");
        db.AddTest("0000013", "0000003", "C", "P1");
        db.AddTest("0000021", "0000004", "X", "Q7");
        db.AddTest("0000022", "0000004", "Y", "Q9");
        // The frame is held in a unique_ptr; resetting it destroys the frame, and a test reads the
        // title that destruction leaves.
        frame = std::make_unique<CMasterFrame>(theGlobals, db, nullptr);
        frame->resize(900, 400);
        frame->show();
        ClickJob(JobTreeView(frame.get()), "0000003");
    }

    CGridPane& Grid() { return frame->GridPane(); }
    // The From column as shown.
    std::string Froms()
    {
        std::string out;
        for (int row = 0; row < Grid().model()->rowCount(); ++row)
            out += (row ? " " : "") + Grid().model()->index(row, grid_col::kFrom).data().toString().toStdString();
        return out;
    }
    // The kKey cell of each row, compared against the grid state's keys to show that the model and
    // the state agree on the order.
    std::vector<std::string> KeysShown()
    {
        std::vector<std::string> out;
        for (int row = 0; row < Grid().model()->rowCount(); ++row)
            out.push_back(Grid().model()->index(row, grid_col::kKey).data().toString().toStdString());
        return out;
    }
    void ClickHeader(int column)
    {
        QHeaderView* header = Grid().horizontalHeader();
        // The middle of the column's section, in the header viewport's coordinates.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    FakeStringSource strings;
    // Members are built in order: the strings before the globals that point at them, and the frame
    // last, so the frame is destroyed first.
    ScopedGlobals globals{{.strings = &strings}};
    FakeJobWindowDocument db;
    std::unique_ptr<CMasterFrame> frame;
};

TEST_F(GridSortPane, ThreeClicksOnAHeaderSortUpDownAndBackAndTheTitleFollows)
{
    ASSERT_EQ(Froms(), "A10 B C");
    struct Step {
        const char* froms;
        const char* title;
    };
    // By To, ascending gives C(P1) A10(P2) B(P3) and descending gives the reverse. The third click
    // leaves the grid unsorted, and the title says so.
    const Step steps[] = {{"C A10 B", "sorted : <435>"}, {"B A10 C", "sorted : <435>"}, {"B C A10", "unsorted"}};
    for (const Step& s : steps) {
        ClickHeader(grid_col::kTo);
        EXPECT_EQ(Froms(), s.froms);
        EXPECT_EQ(db.titles.back(), s.title);
        EXPECT_EQ(KeysInGrid(frame->GridState()), KeysShown());
    }
    // After the three clicks, row 0 is current.
    EXPECT_EQ(Grid().currentIndex().row(), 0);
}

TEST_F(GridSortPane, AnotherJobShowsItsTestsAlreadySortedAndClosingEndsTheSort)
{
    ClickHeader(grid_col::kTo);
    ClickHeader(grid_col::kTo);
    const std::size_t titles = db.titles.size();
    // Site B opens still sorted by To descending, so Y(Q9) comes before X(Q7), and no new title is
    // asked for.
    ClickJob(JobTreeView(frame.get()), "0000004");
    EXPECT_EQ(Froms(), "Y X") << "To descending";
    EXPECT_EQ(KeysInGrid(frame->GridState()), KeysShown());
    EXPECT_EQ(db.titles.size(), titles) << "the column stays in the title";

    // Destroying the frame ends the sort, and the last title asked for is "unsorted".
    frame.reset();
    EXPECT_EQ(db.titles.back(), "unsorted");
}

TEST_F(GridSortPane, SortCommandOpensTheDialogWithTheKeysInForce)
{
    std::vector<SortChoice> presets;
    std::optional<SortChoice> answer = SortChoice{sort_key::kTo, sort_key::kNone, sort_key::kNone, kSortDescending};
    // The dialog is replaced by a lambda that records each preset and returns `answer`; an empty
    // answer stands for Cancel.
    Grid().SetSortDialog([&](const SortChoice& preset) {
        presets.push_back(preset);
        return answer;
    });
    ASSERT_EQ(Grid().CommandEnabled(cmd::kSortTests), true);
    // kSortTestsAlt runs the same sort; this title names no column.
    EXPECT_TRUE(Grid().OnCommand(cmd::kSortTestsAlt));
    EXPECT_EQ(Froms(), "B A10 C");
    EXPECT_EQ(db.titles.back(), "sorted");

    answer.reset();  // Cancel
    EXPECT_TRUE(Grid().OnCommand(cmd::kSortTests));
    // The dialog is preset with the choice already in force.
    EXPECT_EQ(presets.back(), (SortChoice{sort_key::kTo, sort_key::kNone, sort_key::kNone, kSortDescending}));
    EXPECT_EQ(Froms(), "B A10 C");

    ClickJob(JobTreeView(frame.get()), "0000002");  // the empty wastebasket
    // With the wastebasket's empty grid, sorting is disabled.
    EXPECT_EQ(Grid().CommandEnabled(cmd::kSortTests), false);
}

TEST(SortTestsDialog, BoxesFollowThePicksAndOkGivesTheKeys)
{
    FakeStringSource strings;
    strings.texts = {{ids::kSortKeyNone, "(none)"}, {ids::kGridHeaderFrom, "From"}, {ids::kGridHeaderTo, "To"}};
    ScopedGlobals globals{{.strings = &strings}};
    CSortTestsDialog dialog(theGlobals, {sort_key::kTo, sort_key::kFrom, sort_key::kNone, kSortDescending}, nullptr);
    EXPECT_EQ(dialog.KeyBox(0)->currentText(), "To");
    EXPECT_EQ(dialog.KeyBox(1)->currentText(), "From");
    // A key chosen in an earlier box is not offered in a later one.
    EXPECT_EQ(dialog.KeyBox(1)->findText("To"), -1);
    EXPECT_TRUE(dialog.KeyBox(2)->isEnabled());
    EXPECT_TRUE(dialog.Descending()->isChecked());

    // Choosing "(none)" in the first box empties and disables the boxes after it.
    emit dialog.KeyBox(0)->activated(0);  // (none)
    EXPECT_FALSE(dialog.KeyBox(1)->isEnabled());
    EXPECT_EQ(dialog.KeyBox(1)->count(), 0);
    EXPECT_FALSE(dialog.KeyBox(2)->isEnabled());
    emit dialog.KeyBox(0)->activated(dialog.KeyBox(0)->findText("From"));
    EXPECT_TRUE(dialog.KeyBox(1)->isEnabled());
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    // OK gives the keys the boxes hold, with the direction unchanged.
    EXPECT_EQ(dialog.Choice(), (SortChoice{sort_key::kFrom, sort_key::kNone, sort_key::kNone, kSortDescending}));
}

}  // namespace
