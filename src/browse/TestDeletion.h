// Deleting tests from the grid: the selected rows (the current row when none is selected),
// last row first, under a progress window that can stop between rows; each test moves into
// the wastebasket job, or goes for good inside the wastebasket or with the policy's direct
// deletion. The grid's state holds the rows, the tree's state the wastebasket node, the
// document the tables.
#pragma once
#include <functional>
#include <memory>

#include "seams/StringIds.h"

class CJobTreeState;
class CTestGridState;
class IJobWindowDocument;
class IProgramServices;
class IProgress;

// Makes a progress window with that caption; may answer null when none can be made.
using CaptionedProgressFactory = std::function<std::unique_ptr<IProgress>(StringId caption)>;

class CTestDeletion {
public:
    // None is owned. Without `makeProgress` the deletion shows no progress window.
    CTestDeletion(IProgramServices& program, CTestGridState& grid, CJobTreeState& tree, IJobWindowDocument& doc,
                  CaptionedProgressFactory makeProgress = {});

    void SetProgress(CaptionedProgressFactory makeProgress) { m_makeProgress = std::move(makeProgress); }

    // The delete command: the question, then the deletion; nothing without rows to act on.
    void OnDelete();
    // Asks string 394 (inside the wastebasket only when the policy asks to confirm) and
    // deletes; for good inside the wastebasket or with direct deletion.
    void ConfirmAndDeleteSelection();
    // Deletes the rows to act on, last first, as one command; Cancel keeps the rows not
    // reached. The pictures follow, and with direct deletion the database is packed and
    // reindexed.
    void DeleteSelectedTests(bool permanent);
    // One row (0-based): into the wastebasket job, made first when missing, or for good. False
    // when its test stays (the failure has been shown).
    bool DeleteTestRow(int row, bool permanent);

private:
    void DeleteSelection(bool permanent);
    void RemoveRow(int row);
    bool CurrentInWastebasket() const;

    IProgramServices& m_program;
    CTestGridState& m_grid;
    CJobTreeState& m_tree;
    IJobWindowDocument& m_doc;
    CaptionedProgressFactory m_makeProgress;
};
