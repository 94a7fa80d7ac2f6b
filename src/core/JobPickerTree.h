// The jobs a job picker offers: the open database's job tree read from the Master table,
// without the wastebasket and what lies below it, each job marked when it holds tests, with
// the job to preselect. The picker's window shows it; tests read it without a display.
#pragma once
#include <string>
#include <vector>

class UMaster;
class UTests;

struct JobPickerNode {
    std::string key;   // KeyNo
    std::string name;  // Name without trailing blanks
    bool hasTests = false;
    std::vector<JobPickerNode> children;  // in display order (sorted by name, ignoring case)
};

struct JobPickerTree {
    std::vector<JobPickerNode> roots;  // the root job, or nothing
    std::string preselectKey;          // empty: nothing preselected
    int result = 0;                    // 0 filled; 1 no root job
};

// Reads the tree from the Master table (the root is the row "0000001") and the has-tests
// marks from the Tests table; both must be open. The preselected job is the one whose key is
// `preselectKey` when given, else the last one in walk order whose name equals
// `preselectName` exactly; the root itself is never preselected. A Parent link that leads
// back into the walk is not followed again. Restores the Master table's selected tag.
JobPickerTree BuildJobPickerTree(UMaster& master, UTests& tests, const std::string& preselectName,
                                 const std::string& preselectKey = "");
