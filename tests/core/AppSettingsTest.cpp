/*
 * Checks how AppSettings reads and writes its profile. Each row of a table parses an INI text,
 * loads it against serial candidates holding ports 1 and 2, and reads one member back as text to
 * compare with the value kept or corrected. Separate tests cover the serial device paths laid over
 * built-in defaults, the full text a first start saves, that saving leaves foreign sections alone,
 * that a line break in a value cannot add a key, the recent-file list, and the save toggle. Every
 * test builds its own AppSettings, so no state carries from one to the next.
 */
#include "core/AppSettings.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/IniProfile.h"
#include "platform/Numbers.h"
#include "support/TestSupport.h"

namespace {

// Joins the edges as left,top,right,bottom so that one string comparison checks all four; the
// default window reads 0,0,640,480.
std::string Rect(const IntRect& r)
{
    return FormatInt(r.left) + "," + FormatInt(r.top) + "," + FormatInt(r.right) + "," + FormatInt(r.bottom);
}

// The serial driver found COM2 and COM3.
SerialCandidates Serial()
{
    // Ports are counted from zero, so 1 and 2 are COM2 and COM3: PortCom3Taken keeps COM3: because
    // 2 is listed, while COM7: is kept only when the profile names a device for it.
    SerialCandidates s;
    s.ports = {1, 2};
    return s;
}

// One stored value (or none) and what the loaded member must read as.
struct Case {
    const char* name;
    const char* ini;
    // Renders the one member the row checks as text, so every row is judged by the same string
    // comparison whatever the member's type.
    std::string (*member)(const AppSettings&);
    const char* expected;
};

std::string Baud(const AppSettings& s) { return s.m_Serial.m_strBaud; }
std::string Port(const AppSettings& s) { return s.m_Serial.m_strPort; }
std::string ModeIn(const AppSettings& s) { return FormatInt(s.m_Serial.m_nModeIn); }
std::string ModeOut(const AppSettings& s) { return FormatInt(s.m_Serial.m_nModeOut); }
std::string DataBits(const AppSettings& s) { return FormatInt(s.m_Serial.m_nDataBits); }
std::string StopBits(const AppSettings& s) { return FormatInt(s.m_Serial.m_nStopBits); }
std::string Parity(const AppSettings& s) { return std::string(1, s.m_Serial.m_cParity); }
std::string Font(const AppSettings& s) { return s.m_strFontFace; }
std::string Height(const AppSettings& s) { return FormatInt(s.m_nFontSize); }
std::string Weight(const AppSettings& s) { return FormatInt(s.m_nFontWeight); }
std::string Units(const AppSettings& s) { return FormatInt(s.m_nUnits); }
std::string Language(const AppSettings& s) { return FormatInt(s.m_nLanguage); }
std::string Window(const AppSettings& s) { return Rect(s.m_rcWindow); }
// A bool goes through FormatInt and reads as "0" or "1".
std::string WindowSaved(const AppSettings& s) { return FormatInt(s.m_bWindowSaved); }
std::string SaveFlag(const AppSettings& s) { return FormatInt(s.m_bSaveSettings); }
std::string LastJob(const AppSettings& s) { return s.m_strLastJob; }
std::string LastJobKey(const AppSettings& s) { return s.m_strLastJobKey; }
std::string Preview(const AppSettings& s) { return FormatInt(s.m_nPreviewPages); }
std::string LeftHeader(const AppSettings& s) { return s.m_PrintSettings.LeftHeader; }
std::string RightFooterText(const AppSettings& s) { return s.m_PrintSettings.RightFooterText; }
std::string Logo(const AppSettings& s) { return s.m_PrintSettings.LogoFilename; }
std::string Paper(const AppSettings& s) { return FormatInt(s.m_PrintSettings.PaperSize); }
std::string Orientation(const AppSettings& s) { return FormatInt(s.m_PrintSettings.Orientation); }
std::string Device(const AppSettings& s) { return s.m_PrintSettings.PrinterDevice; }
std::string Margins(const AppSettings& s) { return Rect(s.m_PrintSettings.Margins); }
std::string MinMargins(const AppSettings& s) { return Rect(s.m_PrintSettings.MinMargins); }
// Packs the three wastebasket fields as delete,confirm,age; the default reads 0,1,30.
std::string Waste(const AppSettings& s)
{
    const WastebasketOptions& w = s.m_Wastebasket;
    return FormatInt(w.deleteDirectly) + "," + FormatInt(w.confirm) + "," + FormatInt(w.age);
}

// An empty ini text gives a profile with no sections, so that row shows the default. Neighbouring
// rows bracket each limit: heights 6 and 29 are taken while 5 and 30 fall back to 8; UseMeters=1
// gives units 2 and 2 gives 1; a window keeps its size but moves to 0,0, and a width of 199 or a
// height of 479 restores 640x480. In the wastebasket rows an age of 45, or a missing or empty
// Delete, leaves all three fields at their defaults.
const Case kCases[] = {
    {"BaudDefaultIsFirstRate", "", Baud, "9600"},
    {"BaudListedTaken", "[SerialPort]\nBaud=38400", Baud, "38400"},
    {"BaudUnlistedIsFirstRate", "[SerialPort]\nBaud=12345", Baud, "9600"},
    // None chosen stays none: each use looks for the device there then.
    {"PortUnsetStaysUnset", "", Port, ""},
    {"PortCom3Taken", "[SerialPort]\nPort=COM3:", Port, "COM3:"},
    {"PortCom7LeftEmpty", "[SerialPort]\nPort=COM7:", Port, ""},
    {"PortCom7TakenWhenItNamesADevice", "[SerialPort]\nPort=COM7:\nCOM7=/dev/ttyUSB0", Port, "COM7:"},
    {"PortCom10LeftEmpty", "[SerialPort]\nPort=COM10:", Port, ""},
    {"PortOnlyMiddleTested", "[SerialPort]\nPort=LPT1:", Port, "LPT1:"},
    {"PortWithoutColonLeftEmpty", "[SerialPort]\nPort=COM3", Port, ""},
    {"ModeInDefault", "", ModeIn, "0"},
    {"ModeInListed", "[SerialPort]\nModeIn=1", ModeIn, "1"},
    {"ModeInUnlisted", "[SerialPort]\nModeIn=2", ModeIn, "0"},
    {"ModeOutListed", "[SerialPort]\nModeOut=1", ModeOut, "1"},
    {"DataBitsDefault", "", DataBits, "8"},
    {"DataBitsUnlisted", "[SerialPort]\nDataBits=7", DataBits, "8"},
    {"StopBitsUnlisted", "[SerialPort]\nStopBits=2", StopBits, "1"},
    {"ParityDefault", "", Parity, "N"},
    {"ParityUnlisted", "[SerialPort]\nParity=E", Parity, "N"},
    {"ParityFirstLetter", "[SerialPort]\nParity=None", Parity, "N"},
    {"FontDefault", "", Font, "Arial"},
    {"FontTaken", "[Options]\nFont=DejaVu Sans", Font, "DejaVu Sans"},
    {"FontEmptyKeepsArial", "[Options]\nFont=", Font, "Arial"},
    {"HeightDefault", "", Height, "8"},
    {"Height5Ignored", "[Options]\nHeight=5", Height, "8"},
    {"Height6Taken", "[Options]\nHeight=6", Height, "6"},
    {"Height29Taken", "[Options]\nHeight=29", Height, "29"},
    {"Height30Ignored", "[Options]\nHeight=30", Height, "8"},
    {"WeightDefault", "", Weight, "400"},
    {"WeightTaken", "[Options]\nWeight=700", Weight, "700"},
    {"UnitsDefaultFeet", "", Units, "1"},
    {"UseMeters1IsMetres", "[Options]\nUseMeters=1", Units, "2"},
    {"UseMeters2IsFeet", "[Options]\nUseMeters=2", Units, "1"},
    {"LanguageDefault", "", Language, "0"},
    {"LanguageOutOfRangeKept", "[Options]\nLanguage=9", Language, "9"},
    {"WindowDefault", "", Window, "0,0,640,480"},
    {"WindowMovedToOrigin", "[Settings]\nWindow=100,50,800,600", Window, "0,0,800,600"},
    {"WindowTooNarrow", "[Settings]\nWindow=0,0,199,600", Window, "0,0,640,480"},
    {"WindowTooLow", "[Settings]\nWindow=0,0,800,479", Window, "0,0,640,480"},
    {"WindowUnreadable", "[Settings]\nWindow=a,b", Window, "0,0,640,480"},
    {"WindowNotSavedYet", "", WindowSaved, "0"},
    {"WindowSaved", "[Settings]\nWindow=0,0,800,600", WindowSaved, "1"},
    {"SaveSettingsAlwaysSet", "[Settings]\nSave Settings=0", SaveFlag, "1"},
    {"LastFolder", "[Settings]\nLast Folder=Site A", LastJob, "Site A"},
    {"LastFolderKey", "[Settings]\nLast Folder Key=0000012", LastJobKey, "0000012"},
    {"PreviewPages", "[Settings]\nPreviewPages=2", Preview, "2"},
    {"HeaderChoice", "[Printing]\nLeft Header=Date", LeftHeader, "Date"},
    {"FooterText", "[Printing]\nRight Footer Text=Checked by", RightFooterText, "Checked by"},
    {"Logo", "[Printing]\nLogo Filename=/home/ann/logo.bmp", Logo, "/home/ann/logo.bmp"},
    {"PaperDefault", "", Paper, "1"},
    {"PaperTaken", "[Printing]\nPaper Size=9", Paper, "9"},
    {"OrientationDefault", "", Orientation, "1"},
    {"PrinterDevice", "[Printing]\nPrinter Device=Office", Device, "Office"},
    {"MarginsDefault", "", Margins, "0,0,0,0"},
    {"MarginsTaken", "[Printing]\nMargins=500,750,500,1000", Margins, "500,750,500,1000"},
    {"MarginsStopAtUnreadable", "[Printing]\nMargins=500,x,9,9", Margins, "500,0,0,0"},
    {"MinMarginsPartial", "[Printing]\nMin. Margins=10,20", MinMargins, "10,20,0,0"},
    {"WastebasketDefault", "", Waste, "0,1,30"},
    {"WastebasketTaken", "[Wastebasket]\nDelete=1\nConfirm=0\nAge=7", Waste, "1,0,7"},
    {"WastebasketAgeCapped", "[Wastebasket]\nDelete=0\nConfirm=1\nAge=45", Waste, "0,1,30"},
    {"WastebasketNoDeleteReadsNothing", "[Wastebasket]\nConfirm=0\nAge=7", Waste, "0,1,30"},
    {"WastebasketEmptyDeleteReadsNothing", "[Wastebasket]\nDelete=\nConfirm=0\nAge=7", Waste, "0,1,30"},
};

// googletest calls this to name a failing parameter, so a failure shows the row's name rather than
// the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SettingsLoad : public testing::TestWithParam<Case> {};

TEST_P(SettingsLoad, TakesValueOrCorrectsIt)
{
    AppSettings settings;
    // The same candidates are passed on every row, so only the ini text differs between cases.
    settings.Load(CIniProfile::Parse(GetParam().ini), Serial());
    EXPECT_EQ(GetParam().member(settings), GetParam().expected);
}
// The generator turns each row's name into the test's name, so names must stay unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, SettingsLoad, testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

// COM1 to COM4 keep their built-in ports unless set; any other COM text names what is set.
TEST(Settings, SerialDevicesAreTheDefaultsWithTheSettingsOverThem)
{
    // COM2 is overridden, COM3 is set to empty, COM7 is set beyond the built-in four, and COM300
    // is set far past them.
    const CIniProfile profile =
        CIniProfile::Parse("[SerialPort]\nCOM2=/dev/ttyUSB0\nCOM3=\nCOM7=/dev/ttyACM0\nCOM300=/dev/ttyUSB9\n");
    // Index 0 is COM1. COM1 and COM4 keep their defaults, COM3 stays empty as set, COM5 and COM6
    // are empty because nothing names them, and the list stops at COM7 with no entry for COM300.
    EXPECT_EQ(AppSettings::LoadSerialDevicePaths(profile),
              (SerialDevicePaths{"/dev/ttyS0", "/dev/ttyUSB0", "", "/dev/ttyS3", "", "", "/dev/ttyACM0"}));
}

TEST(Settings, FirstStartWritesEveryDefault)
{
    AppSettings settings;
    // Loading an empty profile gives the defaults that Save then writes into a second, empty
    // profile.
    settings.Load(CIniProfile{}, Serial());
    CIniProfile written;
    settings.Save(written);
    // Sections and keys appear in the order Save writes them. Units 1, the default feet, is saved
    // as UseMeters=0, the unset port as an empty Port=, and neither PreviewPages nor a recent-file
    // section is written.
    EXPECT_EQ(written.ToText(),
              "[SerialPort]\nBaud=9600\nPort=\nModeIn=0\nModeOut=0\nDataBits=8\nStopBits=1\nParity=N\n"
              "[Options]\nFont=Arial\nHeight=8\nWeight=400\nUseMeters=0\nLanguage=0\n"
              "[Settings]\nSave Settings=1\nWindow=0,0,640,480\nLast Folder=\nLast Folder Key=\n"
              "[Printing]\nLeft Header=\nCenter Header=\nRight Header=\nLeft Footer=\nCenter Footer=\n"
              "Right Footer=\nLogo Filename=\nLeft Header Text=\nCenter Header Text=\nRight Header Text=\n"
              "Left Footer Text=\nCenter Footer Text=\nRight Footer Text=\nPaper Size=1\nOrientation=1\n"
              "Printer Device=\nPrinter Driver=\nPrinter Port=\nMargins=0,0,0,0\nMin. Margins=0,0,0,0\n"
              "[Wastebasket]\nDelete=0\nConfirm=1\nAge=30\n");
}

TEST(Settings, SaveWritesCorrectedValuesAndKeepsOtherSections)
{
    CIniProfile profile = CIniProfile::Parse(
        "[Backup Options]\nDrive=/mnt\n[Options]\nUseMeters=2\nLanguage=9\n[Settings]\nWindow=100,50,800,600\n"
        "PreviewPages=2\n[/data/Site 1/]\nLast Modified=01/02/2024 03:04:05\n");
    AppSettings settings;
    // Loading and saving the same profile lets corrected values overwrite the stored ones in
    // place, while sections the settings do not own are left untouched.
    settings.Load(profile, Serial());
    settings.Save(profile);
    // UseMeters=2 was read as feet, so it comes back as 0; Language 9 is kept even though it is
    // out of range.
    EXPECT_EQ(profile.Get("Options", "UseMeters"), "0");
    EXPECT_EQ(profile.Get("Options", "Language"), "9");
    EXPECT_EQ(profile.Get("Settings", "Window"), "0,0,800,600");
    EXPECT_EQ(profile.Get("Settings", "PreviewPages"), "2");
    EXPECT_EQ(profile.Get("Backup Options", "Drive"), "/mnt");
    EXPECT_EQ(profile.Get("/data/Site 1/", "Last Modified"), "01/02/2024 03:04:05");
}

TEST(Settings, HeaderTextWithLineBreakStaysOneValue)
{
    AppSettings settings;
    settings.m_PrintSettings.LeftHeaderText = "Line one\n[Options]\nLanguage=5";
    CIniProfile profile;
    settings.Save(profile);
    // The round trip through ToText and Parse is what would expose an embedded line break becoming
    // new lines.
    CIniProfile read = CIniProfile::Parse(profile.ToText());
    AppSettings loaded;
    loaded.Load(read, Serial());
    // The line breaks come back as spaces, so the text stays one value and its "Language=5" never
    // reaches the Options section.
    EXPECT_EQ(loaded.m_PrintSettings.LeftHeaderText, "Line one [Options] Language=5");
    // The language stays at its default of 0, which shows the embedded key was never read.
    EXPECT_EQ(loaded.m_nLanguage, 0);
}

TEST(Settings, RecentFilesKeepFourAndDropStaleEntries)
{
    CIniProfile profile = CIniProfile::Parse("[Recent File List]\nFile1=/a\nFile2=/b c\nFile3=/d\nFile4=/e\nFile5=/f\n");
    AppSettings settings;
    // Only File1 to File4 are read; File5 is ignored.
    settings.LoadRecentFiles(profile);
    EXPECT_EQ(settings.m_RecentFiles, (std::vector<std::string>{"/a", "/b c", "/d", "/e"}));
    settings.m_RecentFiles = {"/x"};
    // Save rewrites the whole section from the current list, so the old File2 to File5 entries are
    // gone rather than left behind.
    settings.SaveRecentFiles(profile);
    EXPECT_EQ(profile.ToText(), "[Recent File List]\nFile1=/x\n");
}

// The settings are saved at exit while the toggle is ticked, so a profile that never held the
// toggle (a first start) reads as ticked; any value but "On" is unticked.
TEST(Settings, SaveToggleIsTickedWhenOnOrNeverSet)
{
    CIniProfile profile;
    // A profile that never held the key reads as ticked.
    EXPECT_TRUE(AppSettings::ReadSaveToggle(profile));
    AppSettings::WriteSaveToggle(profile, false);
    EXPECT_EQ(profile.Get("Settings", "Save"), "Off");
    EXPECT_FALSE(AppSettings::ReadSaveToggle(profile));
    AppSettings::WriteSaveToggle(profile, true);
    EXPECT_TRUE(AppSettings::ReadSaveToggle(profile));
    // The toggle is read from "Save" in [Settings], a different key from "Save Settings"; the
    // value "1" is not "On", so it reads as unticked.
    profile.Set("Settings", "Save", "1");
    EXPECT_FALSE(AppSettings::ReadSaveToggle(profile));
}

}  // namespace
