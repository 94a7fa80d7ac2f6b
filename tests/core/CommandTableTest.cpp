#include "core/CommandTable.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {
CommandState On() { return {true, std::nullopt}; }
CommandState Off() { return {false, std::nullopt}; }
}  // namespace

// What the main window sees for each id, with the shell's single commands, a range and a pane
// that answers for its own set: the first entry that answers decides, others are disabled.
TEST(CommandTable, TheFirstEntryThatAnswersDecidesStateAndAction)
{
    CCommandTable table;
    std::vector<int> ran;
    auto single = table.Add(10, On, [&] { ran.push_back(10); });
    auto range = table.AddRange(
        20, 23, [](int offset) { return CommandState{offset != 2, offset == 1}; },
        [&](int offset) { ran.push_back(200 + offset); });
    auto pane = table.AddAny(
        [](CommandId id) -> std::optional<CommandState> {
            if (id == 10 || id == 30) return On();  // 10 is the shell's already
            return std::nullopt;
        },
        [&](CommandId id) { ran.push_back(static_cast<int>(1000 + id)); });

    struct Row {
        CommandId id;
        bool enabled;
        std::optional<bool> checked;
        bool runs;
    };
    const Row rows[] = {{10, true, std::nullopt, true}, {19, false, std::nullopt, false},
                        {20, true, false, true},        {21, true, true, true},
                        {22, false, false, false},      {23, true, false, true},
                        {24, false, std::nullopt, false}, {30, true, std::nullopt, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const CommandState state = table.StateOf(row.id);
        EXPECT_EQ(state.enabled, row.enabled);
        EXPECT_EQ(state.checked, row.checked);
        EXPECT_EQ(table.Run(row.id), row.runs);
    }
    EXPECT_EQ(ran, (std::vector<int>{10, 200, 201, 203, 1030}));
}

// A window's commands leave with the window: its registration going, or moved and then
// going, takes them out, and what was registered after them still answers.
TEST(CommandTable, ARegistrationTakesItsCommandsOutWhenItGoes)
{
    CCommandTable table;
    auto later = table.Add(2, On, [] {});
    {
        CCommandTable::Registration kept;
        {
            auto window = table.Add(1, On, [] {});
            kept = std::move(window);
        }
        EXPECT_TRUE(table.StateOf(1).enabled);  // the moved-from registration removed nothing
    }
    EXPECT_FALSE(table.StateOf(1).enabled);
    EXPECT_FALSE(table.Run(1));
    EXPECT_TRUE(table.StateOf(2).enabled);
}

// Closing a window from its own command takes that window's commands out of the table while
// the command runs; the table must not touch the entry it ran from afterwards.
TEST(CommandTable, ACommandMayRemoveItsOwnEntryWhileItRuns)
{
    CCommandTable table;
    CCommandTable::Registration others = table.Add(1, Off, [] {});
    CCommandTable::Registration self;
    int runs = 0;
    self = table.Add(2, On, [&] {
        ++runs;
        self.Reset();
        others.Reset();
    });
    EXPECT_TRUE(table.Run(2));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(table.StateOf(2).enabled);
    EXPECT_FALSE(table.Run(2));
}
