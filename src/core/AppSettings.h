// The application's settings as read from the settings profile at start and written back at
// every exit: the serial line, fonts, units, language, window, printing and wastebasket
// values, each checked on load and replaced by its default when it fails the check. The
// sections "Backup Options" and "Operators" belong to their owners.
#pragma once
#include <string>
#include <vector>

#include "core/PrintSettings.h"
#include "core/SerialSettings.h"

class CIniProfile;

// The wastebasket policy as stored; the application hands it to the wastebasket object.
struct WastebasketOptions {
    bool deleteDirectly = false;
    bool confirm = true;
    int age = 30;  // days, at most 30; only stored
};

struct AppSettings {
    // "SerialPort": identification writes the line format it found straight back here.
    SerialSettings m_Serial;
    // "Options"
    std::string m_strFontFace = "Arial";
    int m_nFontSize = 8;  // points
    int m_nFontWeight = 400;
    int m_nUnits = 1;  // UNITS_FEET or UNITS_METERS
    int m_nLanguage = 0;  // kept as read, also outside 0..5
    // "Settings"
    bool m_bSaveSettings = false;  // set by every load
    IntRect m_rcWindow;            // main window; left and top are always 0 after a load
    bool m_bWindowSaved = false;   // "Window" was in the file; without it the window fits the screen
    std::string m_strLastJob;      // "Last Folder": the job to select in the job tree
    std::string m_strLastJobKey;   // "Last Folder Key": its KeyNo, which finds it among namesakes
    int m_nPreviewPages = 0;       // pages side by side in print preview; 0 = not stored
    // "Printing"
    PrintSettings m_PrintSettings;
    // "Wastebasket"
    WastebasketOptions m_Wastebasket;
    // "Recent File List": database folders without their trailing "/", newest first.
    std::vector<std::string> m_RecentFiles;

    static constexpr int kRecentFileCount = 4;

    // Reads every value in the designed order; a value that fails its check leaves the
    // member as it was, except "Baud", which takes the first candidate. An empty "Port" stays
    // empty: the port is then looked for at each use, so a device plugged in later is found.
    void Load(const CIniProfile& profile, const SerialCandidates& serial);
    // Writes every value, whatever changed.
    void Save(CIniProfile& profile) const;
    // The recent-folder list is read at start and written at exit apart from the rest.
    void LoadRecentFiles(const CIniProfile& profile);
    void SaveRecentFiles(CIniProfile& profile) const;

    // The device behind each COM text: "SerialPort" entries "COM1", "COM2", ..., where COM1
    // to COM4 default to /dev/ttyS0../dev/ttyS3. Read before the rest, for the serial driver
    // that gives Load its port candidates.
    static SerialDevicePaths LoadSerialDevicePaths(const CIniProfile& profile);

    // "Settings", "Save": the check mark of the save-settings menu item, which decides
    // whether the settings are written at exit. Ticked when "On", and when never written.
    static bool ReadSaveToggle(const CIniProfile& profile);
    static void WriteSaveToggle(CIniProfile& profile, bool on);

    // $XDG_CONFIG_HOME/korv/korv.ini, or ~/.config/korv/korv.ini.
    static std::string FilePath();
};
