// The job window of an open database: a splitter with the job tree on the left and the test
// grid on the right. The tree column starts 200 pixels wide and never shrinks below 10.
#pragma once
#include <QWidget>
#include <vector>

#include "browse/GridLoader.h"
#include "core/CommandTable.h"

class CGridPane;
class CTreePane;
class IJobWindowDocument;
class QSplitter;

class CMasterFrame : public QWidget {
    Q_OBJECT
public:
    // Builds both panes, builds the tree and loads the grid for the current job.
    CMasterFrame(IJobWindowDocument& doc, ProgressFactory makeProgress, QWidget* parent = nullptr);

    CTreePane& TreePane() { return *m_treePane; }
    CGridPane& GridPane() { return *m_gridPane; }
    // After the main window rebuilt its menu bar from the job window's menu (a language
    // switch): the job popup follows the current job again.
    void ResetMenu();
    // Puts the job window's commands in the program's table for as long as the window lives.
    void AddCommands(CCommandTable& table);

private:
    std::vector<CCommandTable::Registration> m_commands;
    QSplitter* m_splitter;
    CTreePane* m_treePane;
    CGridPane* m_gridPane;
};
