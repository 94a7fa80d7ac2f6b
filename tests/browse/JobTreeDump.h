// The job tree as text, one line per node, two blanks of indent per level:
// "name [key] picture mark", pictures and marks by short names.
#pragma once
#include <string>

#include "browse/JobTree.h"

inline std::string DumpJobNode(const JobNode& node, int depth)
{
    static const char* const kPictures[] = {"job", "job+tests", "bin+tests", "bin"};
    static const char* const kMarks[] = {"", " +kids", " -kids"};
    std::string line = std::string(2 * depth, ' ') + node.text + " [" + node.key + "] " +
                       kPictures[static_cast<int>(node.picture)] + kMarks[static_cast<int>(node.mark)] + "\n";
    for (const auto& child : node.children) line += DumpJobNode(*child, depth + 1);
    return line;
}

inline std::string DumpJobTree(const CJobTree& tree)
{
    std::string out;
    for (const auto& node : tree.TopLevel()) out += DumpJobNode(*node, 0);
    return out;
}
