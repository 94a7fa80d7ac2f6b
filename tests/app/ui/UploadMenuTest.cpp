// The upload command reached from the assembled application: the Job menu's item with its
// shortcut and the toolbar button open the upload dialog with the current job selected, and
// both are disabled while the wastebasket is current.
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "AppUiFixture.h"
#include "app/TessaraApp.h"
#include "app/ui/AppWindows.h"
#include "app/ui/NewDatabase.h"
#include "app/ui/QtUserInterface.h"
#include "database/ProgramGlobals.h"
#include "seams/CommandIds.h"
#include "seams/IJobTreeState.h"
#include "support/QtApp.h"
#include "support/TestSupport.h"
#include "tester/ui/UploadDialog.h"

namespace fs = std::filesystem;

namespace {

class UploadMenuTest : public AppUiTest {
protected:
    QAction* ToolbarAction(CommandId command)
    {
        for (QAction* action : m_windows.Frame()->ToolBar()->actions())
            if (action->data().toUInt() == command) return action;
        return nullptr;
    }

};

TEST_F(UploadMenuTest, MenuShortcutAndToolbarOpenTheUploadDialog)
{
    CTessaraApp& app = OpenedApp();
    ASSERT_NE(app.GetDocument(), nullptr);
    m_windows.Frame()->UpdateCommandStates();
    QAction* menu = m_windows.Frame()->MenuAction(cmd::kUpload);
    QAction* button = ToolbarAction(cmd::kUpload);
    ASSERT_TRUE(menu && button);
    EXPECT_EQ(menu->shortcut().toString(), "Ctrl+U");

    for (QAction* action : {menu, button}) {
        ASSERT_TRUE(action->isEnabled());
        std::string preselected;
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<CUploadDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            const auto selected = dialog->JobTree()->selectedItems();
            if (!selected.isEmpty()) preselected = selected.front()->text(0).toStdString();
            dialog->reject();
        });
        action->trigger();
        EXPECT_EQ(preselected, "KORV") << "the current job is selected";
    }

    // With the wastebasket current there is nothing to upload into.
    IJobTreeState* tree = app.GetDocument()->Views().JobTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->SelectJob("0000002"));
    m_windows.Frame()->UpdateCommandStates();
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(button->isEnabled());
}

}  // namespace
