/*
 * Reads and writes the program's settings in an INI profile, section by section: serial port,
 * options, window, printing, last job and wastebasket, plus the recent file list, the serial
 * device paths and the save toggle. Load overwrites a member only when the stored value passes its
 * check, so otherwise the member keeps the value it had before. The print texts are walked through
 * tables of member pointers, so Load and Save use the same names. FilePath picks the INI file's
 * location from the XDG config variable or from HOME.
 */
#include "core/AppSettings.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "database/StringHelpers.h"
#include "platform/IniProfile.h"
#include "platform/Numbers.h"

namespace {

constexpr const char* kSerial = kSerialSection;
constexpr const char* kOptions = "Options";
constexpr const char* kSettings = "Settings";
constexpr const char* kPrinting = "Printing";
constexpr const char* kWastebasket = "Wastebasket";
constexpr const char* kRecent = "Recent File List";

// The int list is compared against a long long value.
bool Contains(const std::vector<int>& list, long long value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Reads "%d,%d,%d,%d" as sscanf does: number by number, stopping at the first that cannot be
// read or is not followed by its comma; the fields not reached keep their values.
void ScanFour(std::string_view text, std::array<int*, 4> fields)
{
    // Example: "10, 20,x,40" reads 10, skips the space, reads 20, then stops at x with no digits,
    // so the last two fields keep their values.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
        std::size_t start = pos;
        // One sign is allowed before the digits; a sign with no digits after it stops the scan.
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;
        std::size_t digits = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
        if (pos == digits) return;
        std::optional<long long> n = ParseInt(text.substr(start, pos - start));
        if (!n) return;
        *fields[i] = static_cast<int>(std::clamp<long long>(*n, -2147483647LL - 1, 2147483647LL));
        if (i + 1 < fields.size()) {
            // A comma is needed after each field except the last.
            if (pos >= text.size() || text[pos] != ',') return;
            ++pos;
        }
    }
}

std::string FormatFour(int a, int b, int c, int d)
{
    return FormatInt(a) + "," + FormatInt(b) + "," + FormatInt(c) + "," + FormatInt(d);
}

int ToInt(long long n)
{
    // The same int-range clamp as ScanFour, for values from loose parsing and GetInt.
    return static_cast<int>(std::clamp<long long>(n, -2147483647LL - 1, 2147483647LL));
}

// The text parts of the print settings in the record's order, with their value names.
struct PrintText {
    const char* name;
    // A pointer to a string member of PrintSettings, applied with .* in Load and Save.
    std::string PrintSettings::*field;
};
constexpr PrintText kHeaderChoices[] = {
    {"Left Header", &PrintSettings::LeftHeader},     {"Center Header", &PrintSettings::CenterHeader},
    {"Right Header", &PrintSettings::RightHeader},   {"Left Footer", &PrintSettings::LeftFooter},
    {"Center Footer", &PrintSettings::CenterFooter}, {"Right Footer", &PrintSettings::RightFooter},
};
constexpr PrintText kHeaderTexts[] = {
    {"Left Header Text", &PrintSettings::LeftHeaderText},     {"Center Header Text", &PrintSettings::CenterHeaderText},
    {"Right Header Text", &PrintSettings::RightHeaderText},   {"Left Footer Text", &PrintSettings::LeftFooterText},
    {"Center Footer Text", &PrintSettings::CenterFooterText}, {"Right Footer Text", &PrintSettings::RightFooterText},
};
constexpr PrintText kPrinter[] = {
    {"Printer Device", &PrintSettings::PrinterDevice},
    {"Printer Driver", &PrintSettings::PrinterDriver},
    {"Printer Port", &PrintSettings::PrinterPort},
};

}  // namespace

void AppSettings::Load(const CIniProfile& profile, const SerialCandidates& serial)
{
    auto text = [&](const char* section, const char* name, const char* fallback = "") {
        return profile.GetString(section, name, fallback);
    };
    // A serial value is taken only when it is among the candidates; an empty or unlisted entry
    // leaves the member unchanged.
    auto takeIfListed = [&](const char* name, const std::vector<int>& list, int& member) {
        std::string v = text(kSerial, name);
        if (!v.empty() && Contains(list, ParseIntLoose(v))) member = ToInt(ParseIntLoose(v));
    };

    // "SerialPort"
    if (std::string baud = text(kSerial, "Baud"); !baud.empty() && Contains(serial.baudRates, ParseIntLoose(baud)))
        m_Serial.m_strBaud = FormatInt(ParseIntLoose(baud));
    else if (!serial.baudRates.empty())
        m_Serial.m_strBaud = FormatInt(serial.baudRates.front());
    if (std::string port = text(kSerial, "Port"); !port.empty()) {
        // Only what lies between the first three characters and the last one is tested.
        std::string_view number = port.size() > 4 ? std::string_view(port).substr(3, port.size() - 4) : std::string_view{};
        long long n = ParseIntLoose(number);
        // COM1 to COM4 always name a device (/dev/ttyS0..3 unless set); a higher one only
        // when the section sets its device, or the driver gave it one.
        const bool mapped = n >= 1 && n <= kMaxSerialPorts &&
                            (!text(kSerial, ("COM" + FormatInt(n)).c_str()).empty() || Contains(serial.ports, n - 1));
        // The whole stored text is kept, not rebuilt from the number.
        if ((n >= 1 && n <= 4) || mapped) m_Serial.m_strPort = port;
    }
    takeIfListed("ModeIn", serial.modeIn, m_Serial.m_nModeIn);
    takeIfListed("ModeOut", serial.modeOut, m_Serial.m_nModeOut);
    takeIfListed("DataBits", serial.dataBits, m_Serial.m_nDataBits);
    takeIfListed("StopBits", serial.stopBits, m_Serial.m_nStopBits);
    // Only the first character counts, and it must be one of the allowed parity characters.
    if (std::string parity = text(kSerial, "Parity"); !parity.empty() && serial.parity.find(parity[0]) != std::string::npos)
        m_Serial.m_cParity = parity[0];

    // "Options"
    if (std::string font = text(kOptions, "Font", "Arial"); !font.empty()) m_strFontFace = font;
    // Heights 6..29 are taken. A missing key reads as the default 8 and is taken; a stored 40
    // leaves the member unchanged.
    if (long long height = ParseIntLoose(text(kOptions, "Height", "8")); height > 5 && height < 30)
        m_nFontSize = ToInt(height);
    // The weight is not range-checked here; the tree clamps it when it builds its font.
    if (std::string weight = text(kOptions, "Weight", "400"); !weight.empty()) m_nFontWeight = ToInt(ParseIntLoose(weight));
    // Only exactly 1 selects meters.
    m_nUnits = profile.GetInt(kOptions, "UseMeters", 0) == 1 ? UNITS_METERS : UNITS_FEET;
    // Load always sets this to true; the save toggle is read separately by ReadSaveToggle.
    m_bSaveSettings = true;
    m_nLanguage = ToInt(profile.GetInt(kOptions, "Language", 0));

    // "Settings", "Window": left, top, width, height; the window always opens at 0,0.
    int left = 0, top = 0, width = 0, height = 0;
    // This records whether Window was stored at all, before the default below fills it in.
    m_bWindowSaved = !profile.GetString(kSettings, "Window", "").empty();
    // A missing key reads as "0,0,640,480". Left and top are read but not used.
    ScanFour(text(kSettings, "Window", "0,0,640,480"), {&left, &top, &width, &height});
    // Example: a stored "10,10,150,600" has width 150 < 200, so both become 640x480 even though
    // the height was fine.
    if (width < 200 || height < 480) {
        width = 640;
        height = 480;
    }
    // With left and top at 0, right and bottom equal width and height, which Save turns back into
    // width and height.
    m_rcWindow = IntRect{0, 0, width, height};
    m_nPreviewPages = ToInt(profile.GetInt(kSettings, "PreviewPages", 0));

    // "Printing"
    for (const PrintText& p : kHeaderChoices) m_PrintSettings.*p.field = text(kPrinting, p.name);
    for (const PrintText& p : kHeaderTexts) m_PrintSettings.*p.field = text(kPrinting, p.name);
    m_PrintSettings.LogoFilename = text(kPrinting, "Logo Filename");
    m_PrintSettings.PaperSize = ToInt(profile.GetInt(kPrinting, "Paper Size", 1));
    m_PrintSettings.Orientation = ToInt(profile.GetInt(kPrinting, "Orientation", 1));
    for (const PrintText& p : kPrinter) m_PrintSettings.*p.field = text(kPrinting, p.name);
    IntRect& m = m_PrintSettings.Margins;
    // A missing key reads as empty text, so ScanFour leaves the margins as they were.
    ScanFour(text(kPrinting, "Margins"), {&m.left, &m.top, &m.right, &m.bottom});
    IntRect& mm = m_PrintSettings.MinMargins;
    ScanFour(text(kPrinting, "Min. Margins"), {&mm.left, &mm.top, &mm.right, &mm.bottom});

    m_strLastJob = text(kSettings, "Last Folder");
    m_strLastJobKey = text(kSettings, "Last Folder Key");

    // "Wastebasket": the other two values count only when "Delete" holds something.
    if (std::string del = text(kWastebasket, "Delete"); !del.empty()) {
        m_Wastebasket.deleteDirectly = ParseIntLoose(del) > 0;
        m_Wastebasket.confirm = ParseIntLoose(text(kWastebasket, "Confirm")) > 0;
        // Age is capped at 30, so a stored 45 becomes 30.
        m_Wastebasket.age = ToInt(std::min<long long>(ParseIntLoose(text(kWastebasket, "Age")), 30));
    }
}

void AppSettings::Save(CIniProfile& profile) const
{
    profile.Set(kSerial, "Baud", m_Serial.m_strBaud);
    profile.Set(kSerial, "Port", m_Serial.m_strPort);
    profile.SetInt(kSerial, "ModeIn", m_Serial.m_nModeIn);
    profile.SetInt(kSerial, "ModeOut", m_Serial.m_nModeOut);
    profile.SetInt(kSerial, "DataBits", m_Serial.m_nDataBits);
    profile.SetInt(kSerial, "StopBits", m_Serial.m_nStopBits);
    profile.Set(kSerial, "Parity", std::string(1, m_Serial.m_cParity));

    profile.Set(kOptions, "Font", m_strFontFace);
    profile.SetInt(kOptions, "Height", m_nFontSize);
    profile.SetInt(kOptions, "Weight", m_nFontWeight);
    profile.SetInt(kOptions, "UseMeters", m_nUnits == UNITS_METERS ? 1 : 0);
    profile.SetInt(kOptions, "Language", m_nLanguage);

    profile.SetInt(kSettings, "Save Settings", m_bSaveSettings ? 1 : 0);
    profile.Set(kSettings, "Window",
                FormatFour(m_rcWindow.left, m_rcWindow.top, m_rcWindow.right - m_rcWindow.left,
                           m_rcWindow.bottom - m_rcWindow.top));
    // A zero value leaves the profile's PreviewPages key untouched.
    if (m_nPreviewPages != 0) profile.SetInt(kSettings, "PreviewPages", m_nPreviewPages);

    const PrintSettings& p = m_PrintSettings;
    for (const PrintText& t : kHeaderChoices) profile.Set(kPrinting, t.name, p.*t.field);
    // The logo is written between the header choices and the header texts.
    profile.Set(kPrinting, "Logo Filename", p.LogoFilename);
    for (const PrintText& t : kHeaderTexts) profile.Set(kPrinting, t.name, p.*t.field);
    profile.SetInt(kPrinting, "Paper Size", p.PaperSize);
    profile.SetInt(kPrinting, "Orientation", p.Orientation);
    for (const PrintText& t : kPrinter) profile.Set(kPrinting, t.name, p.*t.field);
    profile.Set(kPrinting, "Margins", FormatFour(p.Margins.left, p.Margins.top, p.Margins.right, p.Margins.bottom));
    profile.Set(kPrinting, "Min. Margins",
                FormatFour(p.MinMargins.left, p.MinMargins.top, p.MinMargins.right, p.MinMargins.bottom));

    profile.Set(kSettings, "Last Folder", m_strLastJob);
    profile.Set(kSettings, "Last Folder Key", m_strLastJobKey);

    // Written as "1" or "0", which Load reads back as greater than zero or not.
    profile.Set(kWastebasket, "Delete", m_Wastebasket.deleteDirectly ? "1" : "0");
    profile.Set(kWastebasket, "Confirm", m_Wastebasket.confirm ? "1" : "0");
    profile.SetInt(kWastebasket, "Age", m_Wastebasket.age);
}

void AppSettings::LoadRecentFiles(const CIniProfile& profile)
{
    m_RecentFiles = profile.GetList(kRecent, "File", 1);
    // The list read from index 1 on is cut to kRecentFileCount entries.
    if (m_RecentFiles.size() > kRecentFileCount) m_RecentFiles.resize(kRecentFileCount);
}

void AppSettings::SaveRecentFiles(CIniProfile& profile) const
{
    std::vector<std::string> files = m_RecentFiles;
    // The same cap applies on writing, without changing the member.
    if (files.size() > kRecentFileCount) files.resize(kRecentFileCount);
    profile.SetList(kRecent, "File", 1, files);
}

SerialDevicePaths AppSettings::LoadSerialDevicePaths(const CIniProfile& profile)
{
    // Starts from the defaults. COMn overwrites slot n-1 and grows the list when n is past its
    // end: COM6 alone over four defaults gives six slots, with slot 4 default-filled and slot 5
    // set.
    SerialDevicePaths paths = DefaultSerialDevicePaths();
    for (int n = 1; n <= kMaxSerialPorts; ++n) {
        std::optional<std::string> device = profile.Get(kSerial, "COM" + FormatInt(n));
        if (!device) continue;
        if (paths.size() < static_cast<std::size_t>(n)) paths.resize(static_cast<std::size_t>(n));
        paths[n - 1] = *device;
    }
    return paths;
}

bool AppSettings::ReadSaveToggle(const CIniProfile& profile)
{
    // A missing key reads as on; any text other than exactly "On" reads as off.
    return profile.GetString(kSettings, "Save", "On") == "On";
}

void AppSettings::WriteSaveToggle(CIniProfile& profile, bool on)
{
    profile.Set(kSettings, "Save", on ? "On" : "Off");
}

std::string AppSettings::FilePath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME counts only when absolute. Otherwise HOME is used, and with HOME unset as
    // well the path starts at "/.config".
    if (config && *config == '/') return std::string(config) + "/korv/korv.ini";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/korv/korv.ini";
}
