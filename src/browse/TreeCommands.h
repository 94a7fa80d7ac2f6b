// The job tree pane's own commands: which of them it carries out, when each is enabled, and
// carrying one out. Commands it does not carry out go on to the document.
#pragma once
#include <optional>

#include "seams/CommandIds.h"

class CJobTreeState;
class CWastebasketCommands;
class IBusyAnimation;
class IJobWindowDocument;
class IProgramServices;
class ITreePane;

// What the enabling depends on.
struct TreeCommandState {
    bool hasCurrentNode = false;
    bool currentInWastebasket = false;
    char jobType = ' ';  // the current job's Type letter; ' ' without a current job key
    int rowsShown = 0;   // rows the tree displays
    bool clipboardHasTests = false;
    // False while the document's tables are closed (a backup runs): the commands that read or
    // change jobs wait for them.
    bool tablesOpen = true;
};

// Whether the pane's command is enabled now; nullopt for a command the pane does not carry out.
std::optional<bool> TreeCommandEnabled(CommandId command, const TreeCommandState& state);

// Carries out one of the pane's commands; false for a command it does not carry out.
// `animation` (may be null) plays while selected jobs are deleted; `wastebasket` (may be null:
// its commands then do nothing) restores, empties and sets the options.
bool RunTreeCommand(IProgramServices& program, CommandId command, CJobTreeState& tree, ITreePane& pane,
                    IJobWindowDocument& doc, IBusyAnimation* animation, CWastebasketCommands* wastebasket = nullptr);
