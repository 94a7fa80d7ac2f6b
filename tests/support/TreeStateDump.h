// The job tree's state as the user would see it, one line per node, two blanks of indent per
// level: "text [key]" followed by " *" when current, " +sel" when selected, " tests" when the
// picture shows tests, " kids" when the node carries the has-children mark.
#pragma once
#include <string>

#include "browse/JobTreeState.h"

inline std::string DumpTreeNode(const CJobTreeState& tree, const JobNode& node, int depth)
{
    std::string out = std::string(2 * depth, ' ') + node.text + " [" + node.key + "]";
    if (&node == tree.GetCurrentNode()) out += " *";
    if (node.selected) out += " +sel";
    if (node.picture == JobPicture::JobWithTests || node.picture == JobPicture::WastebasketWithTests) out += " tests";
    if (node.mark == JobMark::HasChildren) out += " kids";
    out += "\n";
    for (const auto& child : node.children) out += DumpTreeNode(tree, *child, depth + 1);
    return out;
}

inline std::string DumpTreeState(const CJobTreeState& tree)
{
    std::string out;
    for (const auto& node : tree.Nodes().TopLevel()) out += DumpTreeNode(tree, *node, 0);
    return out;
}
