// Builds the job tree from the Master rows: the root job, then every job below it, each
// node with the picture of a job with or without tests (or of the wastebasket) and the
// children mark on every job that received children.
#pragma once
#include <string>

#include "core/JobRowSource.h"

class CJobTree;
class IProgramServices;

// Clears the tree and builds it. 0 on success; 1 when the table is empty or an insertion
// failed (message 391 is then on the error list and the tree keeps what was inserted). A job
// whose KeyNo is already in the tree is not placed again, so Parent links that loop back end
// the walk instead of nesting forever. A damaged table hides no job: without a root row a
// stand-in root is shown, and jobs the walk from the root does not reach (a missing parent, a
// loop of parents) are placed under the root; `damage` then receives the text that tells the
// user so, naming those jobs ("" for a whole tree).
int BuildJobTree(IProgramServices& program, IJobRowSource& source, CJobTree& tree, std::string* damage = nullptr);
