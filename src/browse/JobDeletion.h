// Deleting jobs from the job tree: one node for good (inside the wastebasket, or with the
// wastebasket policy's direct deletion) or into the wastebasket job, the selected nodes under
// the deletion animation, and the delete command with its questions. The tree's state holds
// the nodes, the document the tables; the pane's view follows the current job afterwards.
#pragma once

class CJobTreeState;
class IBusyAnimation;
class IJobCommands;
class IProgramServices;
class ITreePane;
struct JobNode;

// The animation shown while jobs or tests are deleted.
inline constexpr const char* kDeleteAnimation = "FILEDELR.AVI";

// What became of one node.
enum class JobDeleteOutcome {
    Deleted,  // deleted for good; the node is gone from the tree
    Moved,    // moved into the wastebasket job; the node is gone from its old place
    Refused,  // the document refused the deletion; the node stays
    Kept,     // the move into the wastebasket failed; the node stays
};

// The wastebasket job's node, made first when the tree has none: the job "Wastebasket" of
// Type "T" below the root, written and shown without changing the current job, the
// selection or the grid. Null when it cannot be made (the failure has been reported).
JobNode* MakeWastebasketJob(IProgramServices& program, CJobTreeState& tree, IJobCommands& doc);

// Deletes or moves one job node with its subtree. The wastebasket job is made below the root
// when the tree has none.
JobDeleteOutcome DeleteJobNode(IProgramServices& program, CJobTreeState& tree, IJobCommands& doc, JobNode* node);

// Deletes or moves every selected job, each by its own place, under the animation (may be
// null); with the policy's direct deletion, packs and reindexes the database; then deselects
// every node and lets the grid follow the current job. A node that is refused or kept is
// deselected, so the loop ends.
void DeleteSelectedJobNodes(IProgramServices& program, CJobTreeState& tree, ITreePane& pane, IJobCommands& doc,
                            IBusyAnimation* animation);

// The selection branch of the delete command: nothing when the root is selected; asks string
// 395 (inside the wastebasket only when the policy asks to confirm), then deletes.
void ConfirmAndDeleteJobSelection(IProgramServices& program, CJobTreeState& tree, ITreePane& pane, IJobCommands& doc,
                                  IBusyAnimation* animation);

// The delete command: the selected jobs, or else the current job other than the root after
// string 498 with its name (inside the wastebasket only when the policy asks to confirm).
void DeleteJobCommand(IProgramServices& program, CJobTreeState& tree, ITreePane& pane, IJobCommands& doc,
                      IBusyAnimation* animation);
