// The job find: from the current job's row on, in the chosen direction, the first job whose
// name begins with the sought text, looking at each displayed row and then at the jobs hidden
// in its collapsed branch.
#pragma once
#include <functional>
#include <string>
#include <vector>

class CLongOperation;
struct JobNode;

// The text a job's name is compared with: the first 32 characters, trailing blanks cut.
std::string SoughtJobText(const std::string& text);

// `rows` are the jobs the tree displays, top to bottom; `currentRow` is the current job's row.
// `isExpanded` tells whether a displayed job's branch is open: the jobs below a closed one are
// searched, in tree order, right after it. The job found, or nullptr (also when the user
// aborted the long operation).
JobNode* FindJobInRows(const std::vector<JobNode*>& rows, int currentRow, const std::string& text, bool down,
                       bool matchCase, const std::function<bool(const JobNode*)>& isExpanded, CLongOperation& operation);
