// What a drop on a job of the tree does: dragged jobs move below it with their branches, the
// database first and then the tree; dragged test rows of the grid move into its job.
#pragma once

class CJobTreeState;
class IJobCommands;
class ITestCommands;
class ITreePane;
struct JobNode;

// Moves every selected job below `target`, except the target, its children, the root, the
// wastebasket and the upload job (and jobs that travel inside another moved branch). Nothing
// moves when the target is selected, or lies inside the branch of a job to move. A failed move
// ends the walk. The moves are one command of `doc`. True when a job moved; the current job
// stays current where it went.
bool DropJobsOn(CJobTreeState& tree, IJobCommands& doc, JobNode* target);

// Moves the grid's selected tests (or its current one) into the target's job, refused for the
// wastebasket job. When tests moved, the pictures follow, every job is deselected and the pane
// has the grid follow. True when tests moved.
bool DropTestsOn(CJobTreeState& tree, ITreePane& pane, ITestCommands& doc, JobNode* target);
