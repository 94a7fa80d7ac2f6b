// The application object: starts the program in the designed order, owns what lives for the
// whole run (settings, language library, operators, cable types, the open document), opens
// and creates database folders, and writes the settings back when it ends. It decides; the
// windows it needs are reached through IAppWindows, the user through theGlobals.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/TestClipboard.h"
#include "core/AppSettings.h"
#include "core/LanguageLibrary.h"
#include "core/OperatorList.h"
#include "core/TessaraDoc.h"
#include "database/CableTypeCatalog.h"
#include "database/Wastebasket.h"
#include "platform/IniProfile.h"
#include "platform/InstanceLock.h"
#include "platform/SerialDevices.h"
#include "seams/IDocumentHost.h"
#include "seams/IProfileWriter.h"
#include "seams/IProgress.h"

class CBackup;
class CQuorvex;
class CSerialDriver;
class IAppWindows;

class CTessaraApp : public IProfileWriter, public IDocumentHost {
public:
    // Built in, in English: it may show before any language library is loaded.
    static constexpr const char* kSecondInstance = "Running 2 KORV sessions is NOT allowed!";
    static constexpr const char* kLockFile = "KORV_EXE.lock";
    static constexpr const char* kLogFileName = "tessara.log";

    enum class StartResult {
        Run,         // the main window shows; run the event loop
        EndSuccess,  // a start for embedding or automation: nothing to serve, end with success
        Fail,        // start-up ended (with or without a message)
    };

    // Where the pieces live; tests point them into temporary folders.
    struct Places {
        std::string settingsFile;  // the settings profile
        std::string lockFolder;    // ends in "/"; empty: no folder for the lock
        std::string dataFolder;    // language files; ends in "/"
        std::optional<std::string> logFolder;  // nullopt: none usable
        // The machine's serial devices, which the port list shows besides those the settings
        // name; unset: only those.
        std::function<std::vector<SerialDeviceInfo>()> serialDevices;
        // Where dataFolder was looked for, named when it holds no language file; empty: there only.
        std::vector<DataPlace> dataPlaces;
    };
    static Places DefaultPlaces();

    CTessaraApp(IAppWindows& windows, Places places);
    // Shut-down: the document goes, then, when start-up got as far as the lock, the settings
    // and the operators are written back.
    ~CTessaraApp() override;
    CTessaraApp(const CTessaraApp&) = delete;
    CTessaraApp& operator=(const CTessaraApp&) = delete;

    // The start-up sequence up to showing the main window; `args` excludes the program name.
    StartResult InitInstance(const std::vector<std::string>& args);
    // Its last step, once the event loop runs (so that its dialogs can be closed like any
    // window): reopens the most recent database folder or, with none, runs File New.
    void OpenStartDatabase();
    // Closes a remaining document, frees the language library and keeps the recent list.
    void ExitInstance();

    // --- opening and creating database folders -----------------------------------------------
    // Opens a folder as a database, closing the open one; null when none was opened.
    CTessaraDoc* OpenDocumentFile(const std::string& path);
    // The folder a restore has just replaced files of, as it stands; null when it did not open.
    CTessaraDoc* OpenRestoredFolder(const std::string& folder);
    // A recent-folder entry: opens it and drops the entry when that fails.
    CTessaraDoc* OpenRecentFile(std::size_t index);
    // OpenDocumentFile, with message 148 when nothing was opened.
    void OpenDatabaseFolder(const std::string& path);
    // Message 148 with what the error list holds (the refused file and the reason).
    void ReportOpenFailed();
    // Opens theGlobals.m_DatabaseFolder through a new document and its job window.
    CTessaraDoc* OpenDatabase();
    void OnFileOpen();
    void OnFileNew();
    // Creates the ten tables and the root job in theGlobals.m_DatabaseFolder; 0 on success,
    // else the OR of the failed steps' message ids. They are made in a staging folder inside
    // it and moved into place once all exist, Master.dbf last: a creation cut off anywhere
    // leaves no folder that looks like a database.
    unsigned CreateDatabase();
    unsigned CreateRootJob();
    void DeleteDatabaseFiles();
    // Closes the open document and its job window, if any.
    void CloseAllDocuments();
    // Called once each command has returned: a document whose tables a command could not open
    // again, and the user gave up on, is closed, so that no job window stays over closed tables.
    void CloseDocumentGivenUp();

    // True when the folder (empty: the current database folder) holds "Master.dbf", in any
    // letter case.
    static bool HasDatabase(const std::string& folder);
    // The files of the ten tables (tables, memos, indexes) that `folder` holds, in any case.
    static std::vector<std::string> TableFilesIn(const std::string& folder);
    // True when the folder holds every table file (and memo file) of the ten tables.
    static bool HasAllTables(const std::string& folder);
    // The staging folder of a creation, inside the database folder.
    static constexpr const char* kStagingFolder = ".korv-new/";

    // --- commands of the main frame --------------------------------------------------------------
    // The save-settings toggle: flips the check mark and writes "Settings", "Save" at once.
    bool OnSaveSettings(bool wasChecked);
    // The language commands: index 0..5.
    void OnLanguage(int index);
    // Puts the stored paper size and orientation on the application's printer (at start-up
    // and after Page Setup).
    void ApplyPrinterSettings();
    void OnAppAbout();
    // File Save of the open document.
    void OnFileSave();
    // The length unit: nothing happens when it is already the one chosen; otherwise the grid
    // of an open database shows its lengths in the new unit at once.
    void OnUnitsFeet();
    void OnUnitsMeters();
    // The font dialog preset with the display font; OK with a face takes its face, weight and
    // whole points, and the panes of an open database renew their fonts. Cancel, or a dialog
    // that answers without a face, changes nothing.
    void OnChooseFont();
    // A backup or restore finished (the backup manager's notices to the main frame). The
    // tables or the folder are opened again whatever the result; the time is recorded and
    // the status text shown only when the archive's work succeeded. A restored folder that
    // does not open is put back as it was and opened so.
    void OnBackupDone(bool succeeded);
    void OnRestoreDone(bool succeeded, bool reopen, const std::string& folder);

    // The shared progress window of the tester search and the uploads: making one destroys
    // the one before; true when it was made.
    bool CreateProgressDialog(StringId captionId);
    IProgress* GetProgressDialog() const { return m_pProgressDlg.get(); }
    void DestroyProgressDialog() { m_pProgressDlg.reset(); }
    void PumpWaitingMessages();

    // IProfileWriter: a value written at once (database stamps).
    bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value) override;
    // IDocumentHost: the document's progress windows and wait cursor, and its File Close.
    std::unique_ptr<IProgress> MakeProgress(StringId captionId) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void CloseDocument() override { CloseAllDocuments(); }

    // --- what other subsystems read ------------------------------------------------------------
    CTessaraDoc* GetDocument() const { return m_pDocument.get(); }
    AppSettings& Settings() { return m_Settings; }
    const CLanguageLibrary& Language() const { return m_Language; }
    CCableTypeCatalog& CableTypes() { return m_CableTypes; }
    // The wastebasket policy: from the settings at start, back into them at exit.
    CWastebasket& Wastebasket() { return m_Wastebasket; }
    // The one test clipboard of the run: empty at start, kept when another folder opens.
    CTestClipboard& TestClipboard() { return m_TestClipboard; }
    COperatorList* Operators() const { return m_pOperators.get(); }
    // The backup manager, from start-up on; null before.
    CBackup* GetBackup() const { return m_pBackup.get(); }
    const std::array<bool, CLanguageLibrary::kLanguageCount>& LanguageExists() const { return m_bLanguageExists; }
    const std::vector<std::string>& RecentFiles() const { return m_Settings.m_RecentFiles; }
    const std::string& StartFolder() const { return m_strStartFolder; }
    // The settings profile as loaded, for values read where they are used.
    const CIniProfile& Profile() const { return m_Profile; }
    // The one serial driver of the run, made when the settings are loaded; null before.
    CSerialDriver* SerialDriver() const { return m_SerialDriver.get(); }
    // The tester object: a QUORVEX driver made for no document, from the language library's
    // load on. It identifies testers for the tester commands and the uploads, and the upload
    // of the open database lends it the document to store into. Null before.
    CQuorvex* Instrument() const { return m_pInstrument.get(); }

private:
    // Loads the profile file (an unreadable one reads as empty) and the values.
    void LoadSettings();
    // Writes the values and the operators into the profile, then the file.
    void SaveSettings();
    // Loads the language library of m_nLanguage; with `reload`, refreshes what depends on it.
    void LoadLanguageLibrary(bool reload);
    // Asks the user; true for Yes.
    bool AskYesNo(const std::string& text);
    void ShowMessage(StringId id, unsigned icon);
    // Creates the database in `folder` (ending in "/") and opens it with its wastebasket.
    void CreateAndOpen(const std::string& folder);
    void SetUnits(int units);
    void AddRecentFile(const std::string& folderWithoutSlash);
    void RemoveRecentFile(const std::string& folderWithoutSlash);
    // Writes the settings file. A file that cannot be written is told once, with its cause: each
    // later change tries again in silence, until a write succeeds.
    bool WriteProfileFile();

    IAppWindows& m_Windows;
    Places m_Places;
    CIniProfile m_Profile;
    AppSettings m_Settings;
    CLanguageLibrary m_Language;
    CCableTypeCatalog m_CableTypes;
    CWastebasket m_Wastebasket;
    CTestClipboard m_TestClipboard;
    std::array<bool, CLanguageLibrary::kLanguageCount> m_bLanguageExists{};
    std::string m_strStartFolder;  // the working folder at start, without a trailing "/"
    std::optional<CInstanceLock> m_Lock;
    bool m_bTriedLock = false;     // start-up reached the lock: the settings are written back
    bool m_bRecentLoaded = false;  // the recent list was read, so it is written at exit
    std::unique_ptr<COperatorList> m_pOperators;
    std::unique_ptr<CBackup> m_pBackup;  // saves its options into the profile when it goes
    std::unique_ptr<CSerialDriver> m_SerialDriver;
    std::unique_ptr<CQuorvex> m_pInstrument;  // uses the serial driver and the settings above
    std::unique_ptr<CTessaraDoc> m_pDocument;
    std::unique_ptr<IProgress> m_pProgressDlg;
    bool m_bExited = false;
    bool m_bSettingsFailureTold = false;  // the settings file could not be written, and the user knows
};
