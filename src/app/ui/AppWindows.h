// The application's windows on Qt: makes the main frame with the language library's menus and
// toolbar, the splash, the dialogs of File New and File Open and the job window of an open
// database, keeps the application's printer, and turns the main frame's commands into the
// application's operations.
#pragma once
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

#include "app/IAppWindows.h"
#include "core/CommandTable.h"
#include "app/ui/MainFrame.h"
#include "app/ui/QtPickers.h"
#include "app/ui/QtTranslation.h"
#include "reports/ui/AppPrinter.h"

class CBackupRunner;
class CExportRunner;
class CTestInfoRunner;
class CPrintRunner;
class CReportScope;
class CReportsRunner;
class CHelpController;
class CQtUserInterface;
class CTesterRunner;
class CUploadRunner;
class CTessaraApp;
class QTimer;
class QWidget;

class CAppWindows : public QObject, public IAppWindows {
    Q_OBJECT
public:
    explicit CAppWindows(CQtUserInterface& userInterface);
    ~CAppWindows() override;

    // The application whose commands the windows carry out; set before start-up.
    void SetApp(CTessaraApp* app) { m_pApp = app; }
    CMainFrame* Frame() const { return m_pFrame.get(); }
    // The help commands' windows, once the frame is made.
    CHelpController* Help() const { return m_pHelp.get(); }
    IPickers& Pickers() { return m_Pickers; }

    // What the menus offer now, and carrying out a chosen command, as the command table says.
    CommandState StateOf(CommandId command) const;
    void OnCommand(CommandId command);

    bool CreateMainFrame(const IntRect& rcWindow) override;
    void ShowSplash() override;
    void ShowMainWindow() override;
    std::optional<IntRect> MainWindowRect() const override;
    void ResetMenus() override;
    void SetRecentFiles(const std::vector<std::string>& folders) override;
    void SetSaveSettingsCheck(bool checked) override;
    bool RunNewDatabaseDialog(std::string& folder) override;
    std::optional<std::string> PickFolder() override;
    bool OpenJobWindow(CTessaraDoc& doc) override;
    void CloseJobWindow() override;
    void DisplayOptionsChanged() override;
    std::optional<FontChoice> ChooseFont(const FontChoice& preset) override;
    void ShowAboutBox() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    std::unique_ptr<IProgress> MakeProgressDialog(StringId captionId) override;
    void PumpWaitingMessages() override;
    // The application's printer, which the print road borrows for every print and preview.
    CAppPrinter* Printer() override { return &m_Printer; }

private:
    void AddShellCommands();
    // The pickers and the features' runners that live as long as the main frame, each runner
    // adding its commands.
    void CreateRunners();
    // The frame's signals, answered by the application, and the idle update of the test count.
    void ConnectFrame();
    // The language file the application uses at the moment of asking.
    LanguageFileSource LanguageSource() const;

    // First, so that it outlives every window and runner holding a registration in it.
    CCommandTable m_Commands;
    std::vector<CCommandTable::Registration> m_shellCommands;
    CQtUserInterface& m_UserInterface;
    CTessaraApp* m_pApp = nullptr;
    std::unique_ptr<CMainFrame> m_pFrame;
    QPointer<QWidget> m_pJobWindow;
    std::unique_ptr<CUploadRunner> m_pUpload;  // the upload command of the open job window
    std::unique_ptr<CReportScope> m_pReportScope;  // what print and export of the open job window take
    std::unique_ptr<CExportRunner> m_pExport;  // the export command of the open job window
    std::unique_ptr<CTestInfoRunner> m_pTestInfo;  // the test information command of the open job window
    std::unique_ptr<CBackupRunner> m_pBackup;  // the backup commands, once the frame is made
    std::unique_ptr<CTesterRunner> m_pTester;  // the Tester menu's commands, once the frame is made
    std::unique_ptr<CReportsRunner> m_pReports;  // page setup and header and footer, likewise
    CAppPrinter m_Printer;
    std::unique_ptr<CPrintRunner> m_pPrint;  // print and preview of the open job window, on m_Printer
    std::unique_ptr<CHelpController> m_pHelp;  // goes before the frame it watches
    QPointer<QWidget> m_pSplash;  // until its time is up
    CQtPickers m_Pickers;
    CQtTranslation m_QtTranslation;
    QTimer* m_pIdleTimer = nullptr;
    std::optional<IntRect> m_closedRect;  // taken when the frame closed
    bool m_bSaveChecked = false;
};
