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
};

constexpr GridCommand kCommands[] = {
    {cmd::ID_FILE_PRINT_PREVIEW, Rule::Always},
    {cmd::ID_FILE_PRINT, Rule::Always},
    {cmd::kExport, Rule::Always},
    {cmd::ID_EDIT_CUT, Rule::HasRows},
    {cmd::ID_EDIT_COPY, Rule::HasRows},
    {cmd::ID_EDIT_PASTE, Rule::ClipboardFull},
    {cmd::kRestoreFromWastebasket, Rule::TablesAndRows},
    {cmd::kDelete, Rule::TablesAndRows},
    {cmd::kFindTest, Rule::HasRows},
    {cmd::ID_EDIT_SELECT_ALL, Rule::NotAllSelected},
    {cmd::kSelectRow, Rule::HasRows},
    {cmd::kSortTests, Rule::TwoRows},
    {cmd::kSortTestsAlt, Rule::TwoRows},
    {cmd::kEditTestLabels, Rule::TablesAndRows},
    {cmd::kTestInfo, Rule::TablesAndRows},
    {cmd::kDisplayProperties, Rule::Always},
    {cmd::kChangeOperator, Rule::HasRows},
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

// Enabled by the grid's rule but carried out by the command of the feature that owns the
// action (the reports: printing, export, the test sheet), which it adds to the command table
// after the panes.
constexpr CommandId kDocumentActions[] = {cmd::ID_FILE_PRINT, cmd::ID_FILE_PRINT_PREVIEW, cmd::kExport,
                                          cmd::kTestInfo};

constexpr CommandId kShared[] = {cmd::ID_EDIT_SELECT_ALL, cmd::kDelete, cmd::ID_EDIT_PASTE,
                                 cmd::kRestoreFromWastebasket, cmd::ID_FILE_PRINT_PREVIEW, cmd::kExport};

}  // namespace

std::optional<bool> GridCommandEnabled(CommandId command, const GridCommandState& state)
{
    const auto* c = std::find_if(std::begin(kCommands), std::end(kCommands),
                                 [command](const GridCommand& g) { return g.command == command; });
    if (c == std::end(kCommands)) return std::nullopt;
    return Holds(c->rule, state);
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
