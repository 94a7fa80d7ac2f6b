#include "browse/GridCommands.h"

#include <algorithm>
#include <iterator>

namespace {

enum class Rule {
    Always,          // no rule of its own
    HasRows,
    TablesAndRows,   // a document open with its tables, and rows
    TwoRows,         // something to sort
    ClipboardFull,
    NotAllSelected,  // rows, and not every one selected
};

struct GridCommand {
    CommandId command;
    Rule rule;
    bool built;  // false: its action is still to come, so it stays disabled
};

constexpr GridCommand kCommands[] = {
    {cmd::ID_FILE_PRINT_PREVIEW, Rule::Always, true},
    {cmd::ID_FILE_PRINT, Rule::Always, true},
    {cmd::kExport, Rule::Always, true},
    {cmd::ID_EDIT_CUT, Rule::HasRows, true},
    {cmd::ID_EDIT_COPY, Rule::HasRows, true},
    {cmd::ID_EDIT_PASTE, Rule::ClipboardFull, true},
    {cmd::kRestoreFromWastebasket, Rule::TablesAndRows, true},
    {cmd::kDelete, Rule::TablesAndRows, true},
    {cmd::kFindTest, Rule::HasRows, true},
    {cmd::ID_EDIT_SELECT_ALL, Rule::NotAllSelected, true},
    {cmd::kSelectRow, Rule::HasRows, true},
    {cmd::kSortTests, Rule::TwoRows, true},
    {cmd::kSortTestsAlt, Rule::TwoRows, true},
    {cmd::kEditTestLabels, Rule::TablesAndRows, true},
    {cmd::kTestInfo, Rule::TablesAndRows, false},
    {cmd::kDisplayProperties, Rule::Always, true},
    {cmd::kChangeOperator, Rule::HasRows, true},
};

bool Holds(Rule rule, const GridCommandState& s)
{
    switch (rule) {
    case Rule::Always:
        return true;
    case Rule::HasRows:
        return s.rows > 0;
    case Rule::TablesAndRows:
        return s.tablesOpen && s.rows > 0;
    case Rule::TwoRows:
        return s.rows > 1;
    case Rule::ClipboardFull:
        return s.clipboardHasTests;
    case Rule::NotAllSelected:
        return s.rows > 0 && s.selectedRows < s.rows;
    }
    return false;
}

// Enabled by the grid's rule but carried out by the document's command, which its feature adds
// to the command table after the panes.
constexpr CommandId kDocumentActions[] = {cmd::ID_FILE_PRINT, cmd::ID_FILE_PRINT_PREVIEW, cmd::kExport};

constexpr CommandId kShared[] = {cmd::ID_EDIT_SELECT_ALL, cmd::kDelete, cmd::ID_EDIT_PASTE,
                                 cmd::kRestoreFromWastebasket, cmd::ID_FILE_PRINT_PREVIEW, cmd::kExport};

}  // namespace

std::optional<bool> GridCommandEnabled(CommandId command, const GridCommandState& state)
{
    const auto* c = std::find_if(std::begin(kCommands), std::end(kCommands),
                                 [command](const GridCommand& g) { return g.command == command; });
    if (c == std::end(kCommands)) return std::nullopt;
    return c->built && Holds(c->rule, state);
}

bool BothPanesCarry(CommandId command)
{
    return std::find(std::begin(kShared), std::end(kShared), command) != std::end(kShared);
}

bool GridLeavesActionToDocument(CommandId command)
{
    return std::find(std::begin(kDocumentActions), std::end(kDocumentActions), command) !=
           std::end(kDocumentActions);
}
