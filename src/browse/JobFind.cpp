/*
 * Finds the next job whose padded name begins with a sought text. It walks the displayed rows from
 * the current one in either direction, and searches each collapsed branch depth-first before going
 * on to the next row. Each row reports progress to the long operation, and a false report ends the
 * search with nullptr.
 */
#include "browse/JobFind.h"

#include "browse/JobNameMatch.h"
#include "browse/JobTree.h"
#include "browse/LongOperation.h"
#include "browse/TextSearch.h"

namespace {

// The first job below `node` whose name matches, in tree order.
JobNode* FindBelow(const JobNode* node, const std::string& sought, bool matchCase)
{
    for (const auto& child : node->children) {
        if (JobNameBeginsWith(child->text, sought, matchCase)) return child.get();
        if (JobNode* found = FindBelow(child.get(), sought, matchCase)) return found;
    }
    return nullptr;
}

}  // namespace

std::string SoughtJobText(const std::string& text)
{
    std::u32string sought = DecodeText(text);
    // Cut to the Name field's width before trailing blanks go, so a 40-character text keeps its
    // first 32 characters, less any blanks those end with.
    if (sought.size() > kJobNameWidth) sought.resize(kJobNameWidth);
    while (!sought.empty() && sought.back() == U' ') sought.pop_back();
    return EncodeText(sought);
}

JobNode* FindJobInRows(const std::vector<JobNode*>& rows, int currentRow, const std::string& text, bool down,
                       bool matchCase, const std::function<bool(const JobNode*)>& isExpanded, CLongOperation& operation)
{
    const std::string sought = SoughtJobText(text);
    const int count = static_cast<int>(rows.size());
    const int step = down ? 1 : -1;
    int row = currentRow + step;
    // toGo is the progress total: with 10 rows, currentRow 3 and down, the walk starts at row 4
    // and has 6 rows to go.
    const long long toGo = down ? count - row : row;
    long long visited = 0;
    for (; row >= 0 && row < count; row += step) {
        if (!operation.Report(++visited, toGo)) return nullptr;
        JobNode* job = rows[static_cast<std::size_t>(row)];
        if (JobNameBeginsWith(job->text, sought, matchCase)) return job;
        // A closed branch's jobs are not among the rows, so they are searched here, right after
        // their displayed ancestor.
        if (!job->children.empty() && !isExpanded(job))
            if (JobNode* hidden = FindBelow(job, sought, matchCase)) return hidden;
    }
    return nullptr;
}
