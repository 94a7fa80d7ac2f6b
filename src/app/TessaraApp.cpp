#include "app/TessaraApp.h"

#include <utility>

#include "app/CommandLine.h"
#include "app/IAppWindows.h"
#include "backup/Backup.h"
#include "core/AppFolders.h"
#include "database/ProgramGlobals.h"
#include "platform/FileNames.h"
#include "platform/TextFormat.h"
#include "seams/IAppPrinter.h"
#include "seams/IMainFrame.h"
#include "seams/IUserInterface.h"
#include "tester/SerialDriver.h"
#include "tester/quorvex/Quorvex.h"


CTessaraApp::Places CTessaraApp::DefaultPlaces()
{
    Places places;
    places.settingsFile = AppSettings::FilePath();
    places.lockFolder = InstanceLockFolder().value_or("");
    places.dataPlaces = ProgramDataPlaces();
    places.dataFolder = DataFolderAmong(places.dataPlaces);
    places.logFolder = ChooseLogFolder();
    places.serialDevices = [] { return ListSerialDevices(); };
    return places;
}

CTessaraApp::CTessaraApp(IAppWindows& windows, Places places)
    : m_Windows(windows),
      m_Places(std::move(places)),
      m_Language(m_Places.dataFolder, m_Places.dataPlaces),
      m_TestClipboard(theGlobals)
{
}

CTessaraApp::~CTessaraApp()
{
    if (!m_bExited) ExitInstance();
    // Only a start that reached the lock writes back; a refused second start writes back the
    // settings it loaded, as the first one will at its own exit. With "Save Settings on Exit"
    // unticked nothing more is written: the file keeps what was written at once.
    if (m_bTriedLock) {
        m_Lock.reset();
        if (AppSettings::ReadSaveToggle(m_Profile)) SaveSettings();
    }
    if (theGlobals.m_pStrings == &m_Language) theGlobals.m_pStrings = nullptr;
}

CTessaraApp::StartResult CTessaraApp::InitInstance(const std::vector<std::string>& args)
{
    m_strStartFolder = WithoutTrailingSlash(CurrentFolder());
    if (!m_Places.logFolder) return StartResult::Fail;  // nowhere to log: end without a word
    theGlobals.m_LogFolder = *m_Places.logFolder;
    theGlobals.m_StartFolder = CurrentFolder();

    LoadSettings();
    LoadLanguageLibrary(false);
    // Made for no document: it serves identification from now on, with or without a database.
    m_pInstrument = std::make_unique<CQuorvex>(theGlobals, nullptr, m_SerialDriver.get(), &m_Settings.m_Serial,
                                               InstrumentContext{nullptr, nullptr, &m_CableTypes, nullptr});

    // One instance per user. A lock file that cannot be opened counts as no handle at all;
    // one held by another instance still counts as reached, as the designed mutex did.
    if (!m_Places.lockFolder.empty()) {
        Result<CInstanceLock> lock = CInstanceLock::Acquire(m_Places.lockFolder + kLockFile);
        if (lock.ok()) m_Lock.emplace(std::move(lock).value());
        m_bTriedLock = lock.ok() || lock.status().code() == Errc::Busy;
    }
    if (!m_Lock) {
        if (theGlobals.m_pUserInterface) theGlobals.m_pUserInterface->MessageBox(kSecondInstance, "", mb::kOk);
        return StartResult::Fail;
    }

    m_Settings.LoadRecentFiles(m_Profile);
    m_bRecentLoaded = true;

    // A first start has no rectangle of its own: the windows size the frame to the screen.
    if (!m_Windows.CreateMainFrame(m_Settings.m_bWindowSaved ? m_Settings.m_rcWindow : IntRect{}))
        return StartResult::Fail;
    m_Windows.SetRecentFiles(m_Settings.m_RecentFiles);
    m_Windows.SetSaveSettingsCheck(AppSettings::ReadSaveToggle(m_Profile));
    m_Windows.ShowSplash();

    // A start for embedding or automation has nothing to serve on this system.
    if (IsEmbeddingStart(args)) return StartResult::EndSuccess;

    // The engine keeps no program-wide state: nothing to set up for it.
    m_pBackup = std::make_unique<CBackup>(theGlobals, m_Profile, *this);
    m_pOperators = std::make_unique<COperatorList>(m_Profile);
    m_CableTypes.Load();
    m_bLanguageExists = m_Language.CheckLanguageLibraries();
    ApplyPrinterSettings();
    m_Windows.ShowMainWindow();
    return StartResult::Run;
}

void CTessaraApp::OpenStartDatabase()
{
    if (!m_Settings.m_RecentFiles.empty()) {
        // Reopened as a recent entry is: one that no longer opens leaves the list, so the
        // next start does not stop at it again.
        if (!OpenRecentFile(0)) ReportOpenFailed();
    } else {
        OnFileNew();
    }
}

void CTessaraApp::ExitInstance()
{
    m_bExited = true;
    CloseAllDocuments();
    // The recent list is written whether or not the other settings are saved.
    if (m_bRecentLoaded) {
        m_Settings.SaveRecentFiles(m_Profile);
        WriteProfileFile();
    }
}

void CTessaraApp::LoadSettings()
{
    Result<CIniProfile> file = CIniProfile::ReadFile(m_Places.settingsFile);
    m_Profile = file.ok() ? std::move(file).value() : CIniProfile();
    // The driver scans the machine's serial devices and those the settings name.
    m_SerialDriver = std::make_unique<CSerialDriver>(theGlobals, AppSettings::LoadSerialDevicePaths(m_Profile),
                                                     SerialTiming{}, CSerialDriver::LineOpener{}, m_Places.serialDevices);
    SerialCandidates candidates;
    candidates.ports = m_SerialDriver->m_Ports;
    m_Settings.Load(m_Profile, candidates);
    const WastebasketOptions& waste = m_Settings.m_Wastebasket;
    m_Wastebasket.SetOptions(waste.confirm, waste.deleteDirectly, waste.age);
}

void CTessaraApp::SaveSettings()
{
    if (std::optional<IntRect> rc = m_Windows.MainWindowRect(); rc && m_Settings.m_bSaveSettings)
        m_Settings.m_rcWindow = *rc;
    // The options dialog may have changed the policy since it was loaded.
    m_Settings.m_Wastebasket = {m_Wastebasket.m_bDeleteDirectly, m_Wastebasket.m_bConfirm, m_Wastebasket.m_nAge};
    m_Settings.Save(m_Profile);
    m_pOperators.reset();  // saves the names into the profile
    m_pBackup.reset();     // and the backup options
    WriteProfileFile();
}

bool CTessaraApp::WriteProfileFile()
{
    if (m_Places.settingsFile.empty()) return false;
    const Status written = m_Profile.WriteFile(m_Places.settingsFile);
    if (written.ok() || m_bSettingsFailureTold) {
        m_bSettingsFailureTold = !written.ok();
        return written.ok();
    }
    m_bSettingsFailureTold = true;
    if (IUserInterface* ui = theGlobals.m_pUserInterface)
        ui->MessageBox(FormatInserts(theGlobals.String(ids::kSettingsNotSaved), {m_Places.settingsFile}) + "\n\n" +
                           FailureText(theGlobals, written),
                       "", mb::kOk | mb::kIconExclamation);
    return false;
}

bool CTessaraApp::WriteProfileString(const std::string& section, const std::string& entry, const std::string& value)
{
    m_Profile.Set(section, entry, value);
    return WriteProfileFile();
}

void CTessaraApp::LoadLanguageLibrary(bool reload)
{
    const bool loaded = m_Language.Load(m_Settings.m_nLanguage, theGlobals.m_pUserInterface);
    theGlobals.m_pStrings = &m_Language;
    if (!reload) return;
    // Cable-type names follow the language of the open database's grid; without one the
    // catalogue keeps the language it was loaded in.
    if (loaded && m_pDocument) {
        m_CableTypes.Load();
        m_pDocument->Views().OnLanguageChanged();
    }
    // Also after a failed switch: the menus then come from the English fallback, or from the
    // file that stayed in use.
    m_Windows.ResetMenus();
}

void CTessaraApp::OnLanguage(int index)
{
    m_Settings.m_nLanguage = index;
    LoadLanguageLibrary(true);
}

void CTessaraApp::ApplyPrinterSettings()
{
    const PrintSettings& print = m_Settings.m_PrintSettings;
    IAppPrinter* printer = m_Windows.Printer();
    if (!printer) return;
    // The printer first: another printer may bring its own paper.
    printer->SelectPrinter(print.PrinterDevice);
    printer->SetPaperAndOrientation(print.PaperSize, print.Orientation);
}

bool CTessaraApp::OnSaveSettings(bool wasChecked)
{
    const bool checked = !wasChecked;
    AppSettings::WriteSaveToggle(m_Profile, checked);
    WriteProfileFile();
    m_Windows.SetSaveSettingsCheck(checked);
    return checked;
}

void CTessaraApp::OnBackupDone(bool succeeded)
{
    // A failed backup has shown its warning; the tables come back all the same. Tables that
    // do not must not stay behind a job window that would read them.
    if (m_pDocument && !m_pDocument->OpenTables()) {
        theGlobals.m_ErrorList.Report(mb::kIconExclamation, theGlobals.String(ids::kOpenFailed));
        CloseAllDocuments();
    }
    if (!succeeded) return;
    if (m_pBackup) m_pBackup->RecordBackupTime();
    if (theGlobals.m_pMainFrame) theGlobals.m_pMainFrame->SetStatusTextId(ids::kBackupDone);
}

void CTessaraApp::OnRestoreDone(bool succeeded, bool reopen, const std::string& folder)
{
    if (!succeeded) {
        if (reopen) OpenDatabaseFolder(folder);
        return;
    }
    // The restore counts once the folder opened; until then the old files wait beside it.
    const bool opened = !reopen || OpenRestoredFolder(folder) != nullptr;
    if (CBackup::SettleRestore(theGlobals.m_ErrorList, folder, opened) && opened) {
        if (theGlobals.m_pMainFrame) theGlobals.m_pMainFrame->SetStatusTextId(ids::kRestoreDone);
        return;
    }
    // The list holds why the restored folder was refused (or why its old files stayed).
    theGlobals.m_ErrorList.Report(mb::kIconExclamation, theGlobals.String(opened ? ids::kBackupFailed : ids::kRestoreNotOpened));
    if (!opened) OpenDatabaseFolder(folder);
}

bool CTessaraApp::CreateProgressDialog(StringId captionId)
{
    m_pProgressDlg.reset();
    m_pProgressDlg = m_Windows.MakeProgressDialog(captionId);
    return m_pProgressDlg != nullptr;
}

void CTessaraApp::PumpWaitingMessages() { m_Windows.PumpWaitingMessages(); }

bool CTessaraApp::AskYesNo(const std::string& text)
{
    return theGlobals.m_pUserInterface &&
           theGlobals.m_pUserInterface->MessageBox(text, "", mb::kYesNo | mb::kIconQuestion) == mb::kIdYes;
}

void CTessaraApp::ShowMessage(StringId id, unsigned icon)
{
    if (theGlobals.m_pUserInterface) theGlobals.m_pUserInterface->MessageBox(theGlobals.String(id), "", mb::kOk | icon);
}
