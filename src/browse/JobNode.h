// One node of the job tree: a job's name, KeyNo, picture, children mark and selection.
#pragma once
#include <memory>
#include <string>
#include <vector>

struct TreeNodeTag;

enum class JobPicture { JobWithoutTests, JobWithTests, WastebasketWithTests, WastebasketWithoutTests };
// None until the node first receives children; NoChildren once its last child has left.
enum class JobMark { None, HasChildren, NoChildren };

struct JobNode {
    std::string key;   // the job's KeyNo
    std::string text;  // the job's Name
    JobPicture picture = JobPicture::JobWithoutTests;
    JobMark mark = JobMark::None;
    bool selected = false;      // kept by CJobTreeState, which tells its observers
    JobNode* parent = nullptr;  // nullptr for a top-level node
    std::vector<std::unique_ptr<JobNode>> children;

    // Position among the parent's children (or the top level, given as `topLevel`).
    int Row(const std::vector<std::unique_ptr<JobNode>>& topLevel) const;
};

// The opaque handle others keep for a node (the wastebasket policy), and back.
inline TreeNodeTag* HandleOf(JobNode* node) { return reinterpret_cast<TreeNodeTag*>(node); }
inline JobNode* JobNodeOf(TreeNodeTag* handle) { return reinterpret_cast<JobNode*>(handle); }
