/*
 * CAppWindows owns the Qt main frame and everything shown in it on behalf of the application
 * object. It routes every menu command through one command table and holds a job window in the
 * frame while a database is open. CreateMainFrame builds the frame and the runners; OpenJobWindow
 * returns false until both frame and application exist. Opening a job window adds the runners tied
 * to the document, and CloseJobWindow drops them before deleting the window. Language-dependent
 * text is fetched through callbacks that ask the application at call time, so a language switch
 * reaches dialogs that are already built.
 */
#include "app/ui/AppWindows.h"

#include <QApplication>
#include <QFontDialog>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/TessaraApp.h"
#include "app/ui/AboutDlg.h"
#include "app/ui/HelpController.h"
#include "app/ui/NewDatabase.h"
#include "app/ui/ProgramTitle.h"
#include "app/ui/QtUserInterface.h"
#include "app/ui/RestoreTrashDialog.h"
#include "app/ui/SplashWnd.h"
#include "backup/ui/BackupRunner.h"
#include "reports/ui/ExportRunner.h"
#include "reports/ui/TestInfoRunner.h"
#include "reports/ui/PrintRunner.h"
#include "browse/DocumentJobWindow.h"
#include "browse/ui/DocumentDialogs.h"
#include "browse/ui/GridPane.h"
#include "browse/ui/MasterFrame.h"
#include "browse/ui/SortTestsDialog.h"
#include "browse/ui/WasteDialog.h"
#include "core/LanguageFile.h"
#include "core/ui/BusyAnimation.h"
#include "core/ui/ProgressDialog.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "reports/ui/ReportsRunner.h"
#include "tester/ui/TesterRunner.h"
#include "tester/ui/UploadRunner.h"

namespace {
// The splash window's bitmap resource and its display time in milliseconds, passed to CSplashWnd
// as they stand.
constexpr int kSplashBitmap = 111;
constexpr int kSplashMs = 3000;
constexpr int kIdleUpdateMs = 250;  // how often the test-count pane follows the grid

// The job window with the document's side of it, which lives as long as the window.
class CJobWindowHost : public QWidget {
public:
    // Members are built in declaration order, so the document side and the dialogs exist before
    // the frame that uses them. Several lambdas capture `app` by reference and rely on it
    // outliving this window.
    CJobWindowHost(CTessaraDoc& doc, CTessaraApp& app, QWidget* parent)
        : QWidget(parent),
          m_document(doc, app.Operators()),
          m_settings(app.Settings()),
          m_animation(parent),
          m_doc(doc),
          m_dialogs(theGlobals, [&app] { return app.Language().File(); }, parent)
    {
        setObjectName("jobWindow");
        // The document gets a pointer to this window's dialogs; the destructor sets it back to
        // null, so the document never keeps one after the window goes.
        doc.SetDialogs(&m_dialogs);
        TakeOptions(app.Settings());
        // The settings' last job seeds this window; the destructor writes the job current at
        // closing back into the same settings.
        m_document.SetLastJob({app.Settings().m_strLastJobKey, app.Settings().m_strLastJob});
        m_document.SetWastebasket(&app.Wastebasket());
        m_document.SetClipboard(&app.TestClipboard());
        m_document.SetSettings(&app.Profile(), &app);
        m_dialogs.SetOperators(app.Operators());
        // Asked anew each time: a language switch replaces the file.
        m_document.SetMenuSource([&app](ResourceId id) -> const Menu* {
            const CLanguageFile* file = app.Language().File();
            return file ? file->GetMenu(id) : nullptr;
        });
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The grid's load shows its progress over the main window.
        QPointer<QWidget> owner(parent);
        // `owner` is a QPointer, so once the main window is destroyed data() hands a null parent
        // rather than a dangling one.
        auto progressOver = [owner, &app](StringId caption) -> std::unique_ptr<IProgress> {
            return std::make_unique<CProgressDialog>(owner.data(), caption, app.Language().File());
        };
        // The frame receives a factory rather than a dialog: each grid refresh makes its own
        // progress dialog with the refresh caption.
        m_pFrame = new CMasterFrame(theGlobals, m_document, [progressOver] { return progressOver(ids::kGridRefreshCaption); }, this);
        m_pFrame->SetBusyAnimation(&m_animation);
        m_pFrame->SetDeletionProgress(progressOver);
        // Two callbacks. The first runs the restore dialog and gives it the frame's commit
        // function. The second runs the wastebasket options dialog: cancelling yields nullopt,
        // accepting yields the two flags as the dialog left them.
        m_pFrame->SetWastebasketDialogs({
            [&doc, &app, owner](const std::function<void(const JobChoice&)>& restore) {
                CRestoreTrashDialog dialog(doc, app.Language().File(), owner.data());
                dialog.SetCommit(restore);
                dialog.exec();
            },
            [&app, owner](const WastebasketFlags& flags) -> std::optional<WastebasketFlags> {
                CWasteDialog dialog(flags.deleteDirectly, flags.confirm, app.Language().File(), owner.data());
                if (dialog.exec() != QDialog::Accepted) return std::nullopt;
                return WastebasketFlags{dialog.m_bDeleteDirectly, dialog.m_bConfirm};
            }});
        m_pFrame->SetFindProgress([progressOver] { return progressOver(ids::kFindProgressCaption); });
        m_pFrame->SetLanguageSource([&app] { return app.Language().File(); });
        m_pFrame->GridPane().SetSortDialog([owner, &app](const SortChoice& preset) {
            return RunSortTestsDialog(theGlobals, preset, app.Language().File(), owner.data());
        });
        layout->addWidget(m_pFrame);
    }
    CMasterFrame* Frame() const { return m_pFrame; }
    IJobRowSource& Jobs() { return m_document; }
    // The display options as the settings hold them now; the panes read them at their next
    // refresh or font change.
    void TakeOptions(const AppSettings& settings)
    {
        // Field order is units, font face, font size and font weight, read from the settings at
        // the moment of the call.
        m_document.SetOptions({settings.m_nUnits, settings.m_strFontFace, settings.m_nFontSize, settings.m_nFontWeight});
    }
    // The panes go first, while the document's side they leave still exists; the job that was
    // current is then kept for the next tree.
    ~CJobWindowHost() override
    {
        delete m_pFrame;
        m_doc.Views().SetTitleListener(nullptr);
        const JobChoice last = m_document.GetLastJob();
        m_settings.m_strLastJobKey = last.key;
        m_settings.m_strLastJob = last.name;
        m_doc.SetDialogs(nullptr);
    }

private:
    CDocumentJobWindow m_document;
    AppSettings& m_settings;  // the application's: "Last Folder" and its key
    CBusyAnimation m_animation;
    CTessaraDoc& m_doc;
    CDocumentDialogs m_dialogs;  // the document's job, test and customer dialogs
    // A child widget of this host, deleted explicitly in the destructor before the members it
    // uses. Qt removes a deleted child from its parent's list, so the QWidget base destructor does
    // not delete it again.
    CMasterFrame* m_pFrame = nullptr;
};

// The job window, when one is open (the only widget ever kept as the job window).
CJobWindowHost* HostOf(const QPointer<QWidget>& jobWindow)
{
    // The static_cast relies on m_pJobWindow only ever holding a CJobWindowHost. The QPointer
    // turns null once the window is deleted, which gives nullptr here.
    return jobWindow ? static_cast<CJobWindowHost*>(jobWindow.data()) : nullptr;
}

CMasterFrame* MasterFrameOf(const QPointer<QWidget>& jobWindow)
{
    CJobWindowHost* host = HostOf(jobWindow);
    return host ? host->Frame() : nullptr;
}
}  // namespace

// The pickers first get no parent widget; CreateRunners replaces them with ones parented to the
// frame once it exists.
CAppWindows::CAppWindows(CQtUserInterface& userInterface)
    : m_UserInterface(userInterface),
      m_Pickers([this] { return m_pApp ? m_pApp->GetDocument() : nullptr; }, nullptr)
{
    // The shell commands are registered now but only use m_pApp when run; OnCommand and StateOf
    // return early while there is no application.
    AddShellCommands();
}

CAppWindows::~CAppWindows()
{
    // Clears the global only if it still points at this object's frame.
    if (theGlobals.m_pMainFrame == m_pFrame.get()) theGlobals.m_pMainFrame = nullptr;
    m_UserInterface.SetParent(nullptr);
}

bool CAppWindows::CreateMainFrame(const IntRect& rcWindow)
{
    // The Qt translation follows the loaded language before any menu is loaded.
    m_QtTranslation.Follow(m_pApp->Language().LoadedLanguage());
    m_pFrame = std::make_unique<CMainFrame>();
    m_pFrame->SetLanguageSource(LanguageSource());
    m_pFrame->SetStateQuery([this](CommandId command) { return StateOf(command); });
    // On failure the frame is dropped before the global pointer is set, the parent is handed on or
    // any runner is made.
    if (!m_pFrame->LoadMenus(res::kMenuMain, res::kAccelMain)) {
        m_pFrame.reset();
        return false;
    }
    // The icon bytes are decoded by QPixmap; if decoding fails, the window keeps its default icon.
    if (const std::vector<std::uint8_t>* icon = m_pApp->Language().File()->GetIcon(res::kIconMain)) {
        QPixmap pixmap;
        if (pixmap.loadFromData(icon->data(), static_cast<uint>(icon->size()))) m_pFrame->setWindowIcon(QIcon(pixmap));
    }
    m_pFrame->PlaceWindow({rcWindow.left, rcWindow.top, rcWindow.right, rcWindow.bottom});
    theGlobals.m_pMainFrame = m_pFrame.get();
    m_UserInterface.SetParent(m_pFrame.get());
    m_UserInterface.SetTexts(LanguageSource());
    // The runners are parented to the frame, so they come after it; the frame's signals are
    // connected last.
    CreateRunners();
    ConnectFrame();
    return true;
}

void CAppWindows::CreateRunners()
{
    m_Pickers = CQtPickers([this] { return m_pApp ? m_pApp->GetDocument() : nullptr; }, m_pFrame.get());
    // Every service here asks the application at call time. The third service lets the backup
    // close the open database.
    BackupServices backup{[this] { return m_pApp ? m_pApp->GetBackup() : nullptr; },
                          [this] { return m_pApp ? m_pApp->GetDocument() : nullptr; },
                          [this] {
                              if (m_pApp) m_pApp->CloseAllDocuments();
                          },
                          LanguageSource(), &m_Pickers,
                          [this](StringId caption) { return MakeProgressDialog(caption); }};
    m_pBackup = std::make_unique<CBackupRunner>(std::move(backup), m_pFrame.get());
    m_pBackup->AddCommands(m_Commands);
    // The tester runner, and with it its commands, exists only when a serial driver and an
    // instrument are present at this moment.
    if (m_pApp && m_pApp->SerialDriver() && m_pApp->Instrument()) {
        CTessaraApp& app = *m_pApp;
        TesterWindowServices windows{LanguageSource(),
                                     [&app](std::uint32_t caption) {
                                         // Hands over the application's own progress dialog when
                                         // it could be made, and null otherwise.
                                         return app.CreateProgressDialog(caption) ? app.GetProgressDialog() : nullptr;
                                     },
                                     [&app] { app.DestroyProgressDialog(); },
                                     [this](std::uint32_t caption) { return MakeProgressDialog(caption); },
                                     [this] { BeginWaitCursor(); }, [this] { EndWaitCursor(); },
                                     [this] { PumpWaitingMessages(); }};
        m_pTester = std::make_unique<CTesterRunner>(
            TesterServices{theGlobals, app.SerialDriver(), app.Instrument(), &app.Settings().m_Serial, &app,
                           std::move(windows)},
            m_pFrame.get());
        m_pTester->AddCommands(m_Commands);
    }
    ReportsServices reports{[this] { return m_pApp ? &m_pApp->Settings().m_PrintSettings : nullptr; },
                            [this] { return m_pApp ? m_pApp->Settings().m_nUnits : UNITS_FEET; },
                            [this] { return m_pApp ? m_pApp->Language().File() : nullptr; },
                            [this] {
                                if (m_pApp) m_pApp->ApplyPrinterSettings();
                            },
                            theGlobals};
    m_pReports = std::make_unique<CReportsRunner>(std::move(reports), m_pFrame.get());
    m_pReports->AddCommands(m_Commands);
    m_pHelp = std::make_unique<CHelpController>(
        [this](const std::string& page) { return m_pApp ? m_pApp->Language().HelpPage(page) : std::string(); },
        [this] { return m_pApp ? m_pApp->Language().File() : nullptr; }, m_pFrame.get());
}

void CAppWindows::ConnectFrame()
{
    CMainFrame* frame = m_pFrame.get();
    connect(frame, &CMainFrame::CommandChosen, this, [this](std::uint32_t command) { OnCommand(command); });
    connect(frame, &CMainFrame::FoldersDropped, this, [this](const QStringList& folders) {
        // Dropped folders open one at a time in drop order, each with OpenDocumentFile's prompts.
        // Command states are refreshed once, after the last.
        for (const QString& folder : folders)
            if (m_pApp) m_pApp->OpenDocumentFile(folder.toStdString());
        if (m_pFrame) m_pFrame->UpdateCommandStates();
    });
    connect(frame, &CMainFrame::BackupDone, this, [this](bool succeeded) {
        if (m_pApp) m_pApp->OnBackupDone(succeeded);
        if (m_pFrame) m_pFrame->UpdateCommandStates();
    });
    connect(frame, &CMainFrame::RestoreDone, this, [this](bool succeeded, bool reopen, const QString& folder) {
        if (m_pApp) m_pApp->OnRestoreDone(succeeded, reopen, folder.toStdString());
        if (m_pFrame) m_pFrame->UpdateCommandStates();
    });
    // A rebuilt menu bar holds the job window's menu as loaded: the job popup follows the
    // current job again.
    connect(frame, &CMainFrame::MenusRebuilt, this, [this] {
        if (CMasterFrame* job = MasterFrameOf(m_pJobWindow)) job->ResetMenu();
    });
    connect(frame, &CMainFrame::Closing, this, [this] {
        // The window's place is kept only when settings are saved; MainWindowRect then returns
        // this rather than the live geometry.
        if (m_pApp && m_pApp->Settings().m_bSaveSettings) {
            CMainFrame::WindowRect rc = m_pFrame->CurrentWindowRect();
            m_closedRect = IntRect{rc.left, rc.top, rc.right, rc.bottom};
        }
    });
    // The pane follows the grid's row count the way an idle-time update would.
    m_pIdleTimer = new QTimer(frame);
    connect(m_pIdleTimer, &QTimer::timeout, this, [this] {
        CTessaraDoc* doc = m_pApp ? m_pApp->GetDocument() : nullptr;
        m_pFrame->UpdateTestCount(doc ? std::optional<long>(doc->Views().GetTestCount()) : std::nullopt);
    });
    m_pIdleTimer->start(kIdleUpdateMs);
}

LanguageFileSource CAppWindows::LanguageSource() const
{
    // The returned function captures this object and asks for the language file each time it is
    // called.
    return [this]() -> const CLanguageFile* { return m_pApp ? m_pApp->Language().File() : nullptr; };
}

void CAppWindows::ShowSplash()
{
    auto* splash = new CSplashWnd(m_pFrame.get(), kSplashBitmap, kSplashMs);
    // Only a splash window that was created is kept; otherwise it is deleted at once.
    if (splash->Create()) m_pSplash = splash;
    else delete splash;
}

void CAppWindows::ShowMainWindow()
{
    if (m_pFrame) m_pFrame->show();
}

std::optional<IntRect> CAppWindows::MainWindowRect() const
{
    // Once closing has recorded a place, that place wins over the frame's current geometry.
    if (m_closedRect) return m_closedRect;
    if (!m_pFrame) return std::nullopt;
    CMainFrame::WindowRect rc = m_pFrame->CurrentWindowRect();
    return IntRect{rc.left, rc.top, rc.right, rc.bottom};
}

void CAppWindows::ResetMenus()
{
    if (m_pApp) m_QtTranslation.Follow(m_pApp->Language().LoadedLanguage());
    if (!m_pFrame || !m_pApp) return;
    // Job menus and shortcuts while a job window is open, and the main ones otherwise.
    const bool job = !m_pJobWindow.isNull();
    m_pFrame->LoadMenus(job ? res::kMenuJob : res::kMenuMain, job ? res::kAccelDocument : res::kAccelMain);
}

void CAppWindows::SetRecentFiles(const std::vector<std::string>& folders)
{
    if (m_pFrame) m_pFrame->SetRecentFiles(folders);
}

void CAppWindows::SetSaveSettingsCheck(bool checked)
{
    m_bSaveChecked = checked;
    if (m_pFrame) m_pFrame->UpdateCommandStates();
}

// `folder` is both the preset and the result; after a cancel it is left unchanged and false is
// returned.
bool CAppWindows::RunNewDatabaseDialog(std::string& folder)
{
    CNewDatabase dialog(m_pFrame.get(), m_pApp ? m_pApp->Language().File() : nullptr);
    dialog.SetFolder(folder);
    if (dialog.exec() != QDialog::Accepted) return false;
    folder = dialog.GetFolder();
    return true;
}

std::optional<std::string> CAppWindows::PickFolder() { return m_Pickers.PickFolder("", ""); }

bool CAppWindows::OpenJobWindow(CTessaraDoc& doc)
{
    if (!m_pFrame || !m_pApp) return false;
    // The host is parented to the frame, and setCentralWidget below places it as the central
    // widget.
    auto* window = new CJobWindowHost(doc, *m_pApp, m_pFrame.get());
    m_pJobWindow = window;
    // The tree's context menu and job popup hand on what the tree does not carry out itself.
    CMasterFrame* jobWindow = window->Frame();
    connect(jobWindow, &CMasterFrame::commandRequested, this,
            [this](int command) { OnCommand(static_cast<CommandId>(command)); });
    // The tree's commands (and their shortcuts) follow the current job, once the change is done.
    for (auto change : {&CMasterFrame::currentJobChanged, &CMasterFrame::activePaneChanged})
        connect(jobWindow, change, this,
                [this] {
                    if (m_pFrame) m_pFrame->UpdateCommandStates();
                },
                Qt::QueuedConnection);
    m_pFrame->setCentralWidget(window);
    CTessaraApp& app = *m_pApp;
    UploadServices services{theGlobals, LanguageSource(), &app.Settings().m_Serial, app.SerialDriver(),
                            app.Instrument(),
                            [&app](std::uint32_t caption) {
                                return app.CreateProgressDialog(caption) ? app.GetProgressDialog() : nullptr;
                            },
                            [&app] { app.DestroyProgressDialog(); }, [&app] { app.PumpWaitingMessages(); },
                            &m_Pickers, &app};
    window->Frame()->AddCommands(m_Commands);
    // The upload runner exists only when a serial driver and an instrument are present.
    if (services.serialDriver && services.quorvex) {
        m_pUpload = std::make_unique<CUploadRunner>(services, doc, window->Jobs(), m_pFrame.get());
        m_pUpload->AddCommands(m_Commands);
    }
    PrintServices print;
    print.printer = &m_Printer.Printer();
    // Every report of the job window sees the settings as they are when it is made.
    const auto reportContext = [&app, &doc] {
        ReportContext context(theGlobals);
        context.document = &doc;
        context.cableTypes = &app.CableTypes();
        context.units = app.Settings().m_nUnits;
        context.fontFace = app.Settings().m_strFontFace;
        context.fontSize = app.Settings().m_nFontSize;
        context.printSettings = &app.Settings().m_PrintSettings;
        return context;
    };
    print.context = reportContext;
    print.previewPages = &app.Settings().m_nPreviewPages;
    print.texts = LanguageSource();
    print.makeProgress = [this]() { return MakeProgressDialog(ids::kPrintingCaption); };
    // The print and export runners keep a reference to this scope; CloseJobWindow resets both of
    // them before the scope itself.
    m_pReportScope = std::make_unique<CReportScope>(doc);
    m_pPrint = std::make_unique<CPrintRunner>(std::move(print), *m_pReportScope, m_pFrame.get());
    m_pPrint->AddCommands(m_Commands);
    m_pExport = std::make_unique<CExportRunner>(theGlobals, *m_pReportScope, LanguageSource(), reportContext,
                                                [&app] { return app.Settings().m_nLanguage; }, m_pFrame.get());
    m_pExport->AddCommands(m_Commands);
    m_pTestInfo = std::make_unique<CTestInfoRunner>(
        TestInfoServices{reportContext, LanguageSource(), m_pHelp.get(),
                         [&doc](std::string& key) { return doc.Views().GetCurrentTestKey(key); }},
        m_pFrame.get());
    m_pTestInfo->AddCommands(m_Commands);
    if (m_pSplash) m_pSplash->raise();  // the newer child would otherwise cover it
    // The window's title follows the document's (which says while the grid is sorted).
    auto showTitle = [this](const std::string& title) {
        if (m_pFrame)
            m_pFrame->setWindowTitle(
                QStringLiteral("%1 - %2").arg(QString::fromLatin1(kProgramTitle), QString::fromStdString(title)));
    };
    // The title listener follows the document from now on; the host's destructor sets it back to
    // null.
    doc.Views().SetTitleListener(showTitle);
    showTitle(doc.Views().GetTitle());
    ResetMenus();
    return true;
}

void CAppWindows::CloseJobWindow()
{
    // The runners hold the document and the window's parts, so they go before the window. Print
    // and export are reset before the report scope they use.
    m_pPrint.reset();
    m_pUpload.reset();
    m_pExport.reset();
    m_pReportScope.reset();
    m_pTestInfo.reset();
    if (m_pJobWindow) {
        // The frame lets go of the window before it is deleted through the QPointer, which then
        // reads null, so ResetMenus loads the main menus.
        m_pFrame->takeCentralWidget();
        delete m_pJobWindow.data();
    }
    if (m_pFrame) m_pFrame->setWindowTitle(QString::fromLatin1(kProgramTitle));
    ResetMenus();
}

void CAppWindows::DisplayOptionsChanged()
{
    if (CJobWindowHost* host = HostOf(m_pJobWindow); host && m_pApp) host->TakeOptions(m_pApp->Settings());
}

std::optional<FontChoice> CAppWindows::ChooseFont(const FontChoice& preset)
{
    QFont font(QString::fromStdString(preset.face));
    // Sizes are kept in tenths of a point: 105 gives 10.5 pt here, and coming back 10.5 × 10
    // rounds to 105.
    font.setPointSizeF(preset.tenthsOfPoint / 10.0);
    // Kept within 1 to 1000, the range of Qt font weights.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(preset.weight, 1, 1000)));
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, m_pFrame.get());
    if (!ok) return std::nullopt;
    return FontChoice{chosen.family().toStdString(), static_cast<int>(std::lround(chosen.pointSizeF() * 10)),
                      static_cast<int>(chosen.weight())};
}

void CAppWindows::ShowAboutBox()
{
    CAboutDlg dialog(BuiltVersion(), m_pApp ? m_pApp->Language().File() : nullptr, m_pFrame.get());
    dialog.exec();
}

// Qt stacks override cursors, so each call here needs exactly one EndWaitCursor.
void CAppWindows::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void CAppWindows::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

std::unique_ptr<IProgress> CAppWindows::MakeProgressDialog(StringId captionId)
{
    return std::make_unique<CProgressDialog>(m_pFrame.get(), captionId, m_pApp ? m_pApp->Language().File() : nullptr);
}

void CAppWindows::PumpWaitingMessages() { QCoreApplication::processEvents(); }

CommandState CAppWindows::StateOf(CommandId command) const
{
    if (!m_pApp) return {};
    return m_Commands.StateOf(command);
}

void CAppWindows::OnCommand(CommandId command)
{
    if (!m_pApp) return;
    // Run tells whether a command ran; only then is a given-up document closed and the command
    // states refreshed.
    const bool ran = m_Commands.Run(command);
    // Only now that the command has returned may its document go.
    if (ran) m_pApp->CloseDocumentGivenUp();
    if (ran && m_pFrame) m_pFrame->UpdateCommandStates();
}

void CAppWindows::AddShellCommands()
{
    // Always enabled, with no check mark.
    auto always = [] { return CommandState{true, std::nullopt}; };
    m_shellCommands.push_back(m_Commands.Add(cmd::ID_FILE_NEW, always, [this] { m_pApp->OnFileNew(); }));
    m_shellCommands.push_back(m_Commands.Add(cmd::ID_FILE_OPEN, always, [this] { m_pApp->OnFileOpen(); }));
    m_shellCommands.push_back(m_Commands.Add(cmd::ID_APP_EXIT, always, [this] { m_pFrame->close(); }));
    m_shellCommands.push_back(m_Commands.Add(cmd::ID_APP_ABOUT, always, [this] { m_pApp->OnAppAbout(); }));
    // The document's commands, enabled while a database is open.
    auto withDocument = [this] { return CommandState{m_pApp->GetDocument() != nullptr, std::nullopt}; };
    m_shellCommands.push_back(m_Commands.Add(cmd::ID_FILE_SAVE, withDocument, [this] { m_pApp->OnFileSave(); }));
    m_shellCommands.push_back(m_Commands.Add(cmd::ID_FILE_CLOSE, withDocument, [this] {
        if (CTessaraDoc* doc = m_pApp->GetDocument()) doc->OnFileClose();
    }));
    m_shellCommands.push_back(m_Commands.Add(cmd::kPackAndReindex, withDocument, [this] {
        if (CTessaraDoc* doc = m_pApp->GetDocument()) doc->OnPackAndReindex();
    }));
    // The length unit, with the check mark on the one in use, and the display font.
    struct Unit {
        CommandId command;
        int units;
        void (CTessaraApp::*choose)();
    };
    // Each unit command is always enabled and is checked while the settings' unit matches its own.
    for (const Unit& unit : {Unit{cmd::kUnitsFeet, UNITS_FEET, &CTessaraApp::OnUnitsFeet},
                             Unit{cmd::kUnitsMeters, UNITS_METERS, &CTessaraApp::OnUnitsMeters}})
        m_shellCommands.push_back(m_Commands.Add(
            unit.command, [this, unit] { return CommandState{true, m_pApp->Settings().m_nUnits == unit.units}; },
            [this, unit] { std::invoke(unit.choose, *m_pApp); }));
    m_shellCommands.push_back(m_Commands.Add(cmd::kChooseFont, always, [this] { m_pApp->OnChooseFont(); }));
    // Help: all open the one help window, once the frame (and with it the help) is made.
    struct Help {
        CommandId command;
        void (CHelpController::*show)();
    };
    // Both the finder and the default help show the contents. Nothing happens before CreateRunners
    // has made the help controller.
    for (const Help& h : {Help{cmd::ID_HELP_FINDER, &CHelpController::ShowContents},
                          Help{cmd_sent::ID_DEFAULT_HELP, &CHelpController::ShowContents},
                          Help{cmd::ID_HELP_USING, &CHelpController::ShowUsingHelp},
                          Help{cmd::ID_HELP, &CHelpController::ShowContextPage},
                          Help{cmd::ID_CONTEXT_HELP, &CHelpController::EnterHelpMode}})
        m_shellCommands.push_back(m_Commands.Add(h.command, always, [this, h] {
            if (m_pHelp) std::invoke(h.show, *m_pHelp);
        }));
    m_shellCommands.push_back(m_Commands.Add(
        cmd::kSaveSettings, [this] { return CommandState{true, m_bSaveChecked}; },
        [this] { m_pApp->OnSaveSettings(m_bSaveChecked); }));
    // For each language command, the given index chooses the language. The command is enabled when
    // that language exists and checked when it is the one in the settings.
    m_shellCommands.push_back(m_Commands.AddRange(
        cmd::kLanguageEnglish, cmd::kLanguageJapanese,
        [this](int index) {
            return CommandState{m_pApp->LanguageExists()[static_cast<std::size_t>(index)],
                                m_pApp->Settings().m_nLanguage == index};
        },
        [this](int index) { m_pApp->OnLanguage(index); }));
    // kRecentFileCount commands starting at ID_FILE_MRU_FILE1. A command is enabled only while
    // that many entries exist: with two recent folders, the third is disabled. A folder that fails
    // to open is taken off the list by OpenRecentFile.
    m_shellCommands.push_back(m_Commands.AddRange(
        cmd::ID_FILE_MRU_FILE1, cmd::ID_FILE_MRU_FILE1 + AppSettings::kRecentFileCount - 1,
        [this](int index) { return CommandState{static_cast<std::size_t>(index) < m_pApp->RecentFiles().size(), std::nullopt}; },
        [this](int index) { m_pApp->OpenRecentFile(static_cast<std::size_t>(index)); }));
}
