// The program's one top-level window: the toolbar, the job windows in its centre, and a status
// bar of two panes (the message text and the test count of the grid). It is the main frame
// the core reaches through IMainFrame.
#pragma once
#include <QMainWindow>
#include <optional>

#include "seams/IMainFrame.h"

class QLabel;
class QToolBar;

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

    CMainFrame();

    // Places the window at a saved rectangle when it has a positive width and height (also
    // when it lies off the screen), else it opens maximised.
    void PlaceWindow(const WindowRect& rc);
    // The rectangle to save when the window closes.
    WindowRect CurrentWindowRect() const;

    std::string GetStatusText() const override;
    void SetStatusText(const std::string& text) override;
    void SetStatusTextId(std::uint32_t stringId) override;
    // Puts the main menu of the language library in place; menus and the toolbar's buttons
    // come from the language library, which fills MenuBar and ToolBar.
    void ResetMenus() override;

    // Shows the test count of the current document (nullopt: none open) in the second pane.
    void UpdateTestCount(std::optional<long> count);

    QToolBar* ToolBar() const { return m_pToolBar; }

private:
    QLabel* m_pMessagePane;
    QLabel* m_pTestCountPane;
    QToolBar* m_pToolBar;
};
