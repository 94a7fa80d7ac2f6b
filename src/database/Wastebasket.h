// The wastebasket policy: whether deletions go into the wastebasket job or are made for good,
// whether deleting inside the wastebasket asks first, the stored age, and the job tree's node
// of the wastebasket job. The application owns one; the tree and the grid read it when they
// delete.
#pragma once

struct TreeNodeTag;

class CWastebasket {
public:
    // Stores the settings values "Confirm", "Delete" and "Age" (age at most 30 days).
    void SetOptions(bool confirm, bool deleteDirectly, int age);

    bool m_bDeleteDirectly = false;  // "Delete": delete for good instead of moving
    bool m_bConfirm = true;          // "Confirm": ask before deleting inside the wastebasket
    int m_nAge = 30;                 // "Age": only stored
    // The job tree's node of the wastebasket job; set by the tree whenever it inserts that
    // node, and cleared when the tree goes, so it never outlives the node.
    TreeNodeTag* m_hWastebasketNode = nullptr;
};
