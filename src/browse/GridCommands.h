// The test grid pane's own commands: which it carries out and when each is enabled.
#pragma once
#include <optional>

#include "seams/CommandIds.h"

// What the enabling depends on.
struct GridCommandState {
    bool tablesOpen = false;       // a document is open with its tables open
    int rows = 0;                  // rows the grid shows
    int selectedRows = 0;          // rows selected (the current row alone is no selection)
    bool clipboardHasTests = false;
};

// Whether the grid's command is enabled now; nullopt for a command the grid does not carry out.
std::optional<bool> GridCommandEnabled(CommandId command, const GridCommandState& state);

// The commands that both panes carry out: they go to the pane that is active.
bool BothPanesCarry(CommandId command);

// The grid's commands whose action belongs to another feature (printing, export, the test
// sheet): the grid only decides when they are enabled, and the command table's later entry
// carries them out.
bool GridLeavesActionToDocument(CommandId command);
