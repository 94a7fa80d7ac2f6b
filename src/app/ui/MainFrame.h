// The program's one top-level window: the menu bar, the toolbar, the job window in its centre,
// and a status bar of two panes (the message text and the test count of the grid). It is the
// main frame the core reaches through IMainFrame. Menus, toolbar and shortcuts come from the
// language library; a chosen command leaves as CommandChosen, for the application to carry out.
#pragma once
#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/CommandTable.h"
#include "core/LanguageFileSource.h"
#include "seams/CommandIds.h"
#include "seams/IMainFrame.h"

class QAction;
class QLabel;
class QToolBar;
struct MenuItem;

class CMainFrame : public QMainWindow, public IMainFrame {
    Q_OBJECT
public:
    // The window rectangle as the settings keep it: outer position, inner size.
    struct WindowRect {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    using StateQuery = std::function<CommandState(CommandId)>;

    CMainFrame();

    // Places the window at a saved rectangle when it has a positive width and height, brought
    // inside the screen it belongs to; else it opens maximised, over three quarters of the
    // screen where nothing maximises it.
    void PlaceWindow(const WindowRect& rc);
    // The rectangle to save when the window closes.
    WindowRect CurrentWindowRect() const;

    std::string GetStatusText() const override;
    void SetStatusText(const std::string& text) override;
    void SetStatusTextId(std::uint32_t stringId) override;
    // Builds the menu bar, toolbar and shortcuts again from the last LoadMenus ids.
    void ResetMenus() override;
    void PostBackupDone(bool succeeded) override;
    void PostRestoreDone(bool succeeded, bool reopen, const std::string& folder) override;

    // Where the menus come from; asked at every build of the bars.
    void SetLanguageSource(LanguageFileSource source) { m_language = std::move(source); }
    // Takes menu `menuId`, toolbar kToolbarMain with its pictures and the shortcuts of
    // `accelId` from the language file in use; false when there is none or it lacks the menu
    // or the toolbar, and the bars are then left empty.
    bool LoadMenus(ResourceId menuId, ResourceId accelId);
    // The recent database folders, shown in place of the menu's first recent entry.
    void SetRecentFiles(const std::vector<std::string>& folders);
    // Asked for each command when its menu opens and after every change of the bars.
    void SetStateQuery(StateQuery query);
    void UpdateCommandStates();

    // Shows the test count of the current document (nullopt: none open) in the second pane.
    void UpdateTestCount(std::optional<long> count);

    QToolBar* ToolBar() const { return m_pToolBar; }
    // The menu action of a command (the first when several), or null.
    QAction* MenuAction(CommandId command) const;

signals:
    void CommandChosen(std::uint32_t command);
    void FoldersDropped(const QStringList& folders);
    void BackupDone(bool succeeded);
    void RestoreDone(bool succeeded, bool reopen, const QString& folder);
    // The window is about to close: the last moment its rectangle is known.
    void Closing();
    // The menu bar was built anew (a language switch, a new recent list, a window change):
    // whoever swapped a popup into it puts that popup back.
    void MenusRebuilt();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void AddItems(QWidget* menu, const std::vector<MenuItem>& items);
    QAction* NewAction(CommandId command, const QString& text);

    QLabel* m_pMessagePane;
    QLabel* m_pTestCountPane;
    QToolBar* m_pToolBar;
    LanguageFileSource m_language;
    bool m_bLoaded = false;  // LoadMenus has been called: the ids below are the bars' own
    ResourceId m_menuId = 0;
    ResourceId m_accelId = 0;
    std::vector<std::string> m_recent;
    std::vector<QAction*> m_actions;  // every command action of the bars
    StateQuery m_query;
};
