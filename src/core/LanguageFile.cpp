/*
 * Parses a language file's text line by line into the CLanguageFile maps, and answers lookups on
 * them. Parse checks the first line against kMagic and skips blank and "#" lines. It hands each
 * other line to CParser, which picks a reader by the line's first field and counts the line as
 * skipped when that reader refuses it. Menus and toolbars span several lines, so between calls
 * CParser keeps the open block: a stack of item lists for nested popups, a count of popup levels
 * being dropped, and the open toolbar.
 */
#include "core/LanguageFile.h"

#include <optional>

#include "platform/Numbers.h"
#include "platform/WholeFile.h"

namespace {

// Popups nested deeper than this are dropped with their items; no menu needs more, and a
// damaged file must not recurse without end in whoever walks the menu.
constexpr int kMaxMenuDepth = 8;

// Accepts only 0 to 0xFFFFFFFF. A value such as "-1" or "4294967296" makes the line's reader
// refuse the line rather than wrap the number.
std::optional<std::uint32_t> ParseId(std::string_view text)
{
    std::optional<long long> n = ParseInt(text);
    if (!n || *n < 0 || *n > 0xFFFFFFFFLL) return std::nullopt;
    return static_cast<std::uint32_t>(*n);
}

std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char next = text[i + 1];
            if (next == 'n' || next == 't' || next == '\\') {
                out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Splits off `count` leading fields; the last element is the rest of the line, tabs and all.
std::optional<std::vector<std::string_view>> Fields(std::string_view line, std::size_t count)
{
    std::vector<std::string_view> fields;
    // For count 3, "item\t5\tOpen\tAll" gives "item", "5" and "Open\tAll". A line with fewer than
    // count-1 tabs gives nothing.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return std::nullopt;
        fields.push_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    fields.push_back(line);
    return fields;
}

std::optional<std::vector<std::uint8_t>> FromHex(std::string_view hex)
{
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    while (!hex.empty() && (hex.back() == ' ' || hex.back() == '\t')) hex.remove_suffix(1);
    // Trailing blanks were trimmed above, but leading ones are not, and they fail as digits.
    // "0a1F" gives the bytes 10 and 31. An empty field gives an empty vector, which ReadImage
    // refuses.
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        int hi = digit(hex[2 * i]);
        int lo = digit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return bytes;
}

}  // namespace

// Reads the lines after the first into a file, each by the reader of its keyword. The open
// block is the item lists of the open menu's popups, innermost last, or a toolbar.
class CLanguageFile::CParser {
public:
    explicit CParser(CLanguageFile& file) : m_file(file) {}

    // False for a line that does not parse.
    bool Read(std::string_view line);

private:
    // One row of kReaders: the keyword, its member function, and whether the line must be the
    // keyword alone.
    struct Reader {
        std::string_view keyword;
        bool (CParser::*read)(std::string_view line);
        bool alone;  // the keyword is the whole line
    };
    static const Reader kReaders[];

    bool ReadString(std::string_view line)
    {
        auto f = Fields(line, 2);
        std::optional<std::uint32_t> id = f ? ParseId((*f)[0]) : std::nullopt;
        if (!id) return false;
        m_file.m_strings[*id] = Unescape((*f)[1]);
        return true;
    }

    // A menu or a toolbar begins: whatever block was open is closed.
    void CloseBlocks()
    {
        m_menuStack.clear();
        m_droppedDepth = 0;
        m_toolbar = nullptr;
    }

    bool ReadMenu(std::string_view line)
    {
        auto f = Fields(line, 2);
        std::optional<std::uint32_t> id = f ? ParseId((*f)[1]) : std::nullopt;
        // The previous block is closed even when the id fails. The lines that follow a bad menu
        // line then find no open block, and they are skipped too.
        CloseBlocks();
        if (!id) return false;
        // Redefining a menu id replaces its items. The pointer pushed next stays valid because
        // std::map never moves its elements.
        m_file.m_menus[*id] = Menu{};
        m_menuStack.push_back(&m_file.m_menus[*id].items);
        return true;
    }

    bool ReadToolbar(std::string_view line)
    {
        auto f = Fields(line, 2);
        std::optional<std::uint32_t> id = f ? ParseId((*f)[1]) : std::nullopt;
        CloseBlocks();
        if (!id) return false;
        m_file.m_toolbars[*id].clear();
        m_toolbar = &m_file.m_toolbars[*id];
        return true;
    }

    bool ReadPopup(std::string_view line)
    {
        auto f = Fields(line, 2);
        if (!f || m_menuStack.empty()) return false;
        // The menu's own list is the stack's first entry, so popups nest eight deep: the ninth
        // opens at stack size 9 and is dropped. Once dropping starts, every nested popup only
        // raises m_droppedDepth, so each matching "end" lowers that count before any list is
        // popped.
        if (m_droppedDepth > 0 || static_cast<int>(m_menuStack.size()) > kMaxMenuDepth) {
            ++m_droppedDepth;
        } else {
            m_menuStack.back()->push_back(MenuItem{MenuItem::Kind::Popup, 0, Unescape((*f)[1]), {}});
            // The new popup's list becomes the innermost. Only the innermost list ever grows, so
            // the outer pointers, which point into their parents' last elements, are not moved by
            // a reallocation.
            m_menuStack.push_back(&m_menuStack.back()->back().items);
        }
        return true;
    }

    bool ReadItem(std::string_view line)
    {
        auto f = Fields(line, 3);
        std::optional<std::uint32_t> id = f ? ParseId((*f)[1]) : std::nullopt;
        if (!id || m_menuStack.empty()) return false;
        // An item inside a dropped popup still parses and is not counted as skipped; it is only
        // not stored.
        if (m_droppedDepth == 0)
            m_menuStack.back()->push_back(MenuItem{MenuItem::Kind::Command, *id, Unescape((*f)[2]), {}});
        return true;
    }

    bool ReadSeparator(std::string_view)
    {
        // A menu and a toolbar are never open together, since each start calls CloseBlocks. In a
        // toolbar, a separator is a button with command 0.
        if (!m_menuStack.empty()) {
            if (m_droppedDepth == 0) m_menuStack.back()->push_back(MenuItem{MenuItem::Kind::Separator, 0, {}, {}});
            return true;
        }
        if (!m_toolbar) return false;
        m_toolbar->push_back(ToolbarButton{});
        return true;
    }

    bool ReadButton(std::string_view line)
    {
        auto f = Fields(line, 3);
        std::optional<std::uint32_t> id = f ? ParseId((*f)[1]) : std::nullopt;
        std::optional<std::uint32_t> image = f ? ParseId((*f)[2]) : std::nullopt;
        // Command 0 is refused because it marks a separator, and image indexes must stay below
        // 1024.
        if (!m_toolbar || !id || *id == 0 || !image || *image >= 1024) return false;
        m_toolbar->push_back(ToolbarButton{*id, static_cast<int>(*image)});
        return true;
    }

    bool ReadEnd(std::string_view)
    {
        // Closes the innermost open block: a dropped popup level first, then a popup or the menu
        // itself, then the toolbar. An "end" with nothing open is skipped.
        if (m_droppedDepth > 0)
            --m_droppedDepth;
        else if (!m_menuStack.empty())
            m_menuStack.pop_back();
        else if (m_toolbar)
            m_toolbar = nullptr;
        else
            return false;
        return true;
    }

    bool ReadAccelerator(std::string_view line)
    {
        auto f = Fields(line, 4);
        std::optional<std::uint32_t> table = f ? ParseId((*f)[1]) : std::nullopt;
        std::optional<std::uint32_t> id = f ? ParseId((*f)[3]) : std::nullopt;
        // The key is kept as written, without Unescape, and must not be empty.
        if (!table || !id || (*f)[2].empty()) return false;
        m_file.m_accelerators[{*table, std::string((*f)[2])}] = *id;
        return true;
    }

    bool ReadDialogText(std::string_view line)
    {
        auto f = Fields(line, 4);
        std::optional<std::uint32_t> dialog = f ? ParseId((*f)[1]) : std::nullopt;
        std::optional<std::uint32_t> control = f ? ParseId((*f)[2]) : std::nullopt;
        if (!dialog || !control) return false;
        m_file.m_dialogs[{*dialog, *control}] = Unescape((*f)[3]);
        return true;
    }

    bool ReadIcon(std::string_view line) { return ReadImage(line, m_file.m_icons); }
    bool ReadBitmap(std::string_view line) { return ReadImage(line, m_file.m_bitmaps); }
    bool ReadImage(std::string_view line, std::map<std::uint32_t, std::vector<std::uint8_t>>& images)
    {
        auto f = Fields(line, 3);
        std::optional<std::uint32_t> id = f ? ParseId((*f)[1]) : std::nullopt;
        std::optional<std::vector<std::uint8_t>> bytes = f ? FromHex((*f)[2]) : std::nullopt;
        // A bad or empty hex field leaves any earlier image of that id in place.
        if (!id || !bytes || bytes->empty()) return false;
        images[*id] = std::move(*bytes);
        return true;
    }

    CLanguageFile& m_file;
    std::vector<std::vector<MenuItem>*> m_menuStack;
    int m_droppedDepth = 0;
    std::vector<ToolbarButton>* m_toolbar = nullptr;
};

// Entries marked alone match only a line that is the keyword itself, so "end\tx" is skipped. The
// other entries reach their reader with or without fields, and the reader refuses fields that are
// missing.
const CLanguageFile::CParser::Reader CLanguageFile::CParser::kReaders[] = {
    {"menu", &CParser::ReadMenu, false},        {"toolbar", &CParser::ReadToolbar, false},
    {"popup", &CParser::ReadPopup, false},      {"item", &CParser::ReadItem, false},
    {"separator", &CParser::ReadSeparator, true}, {"button", &CParser::ReadButton, false},
    {"end", &CParser::ReadEnd, true},           {"accel", &CParser::ReadAccelerator, false},
    {"dialog", &CParser::ReadDialogText, false}, {"icon", &CParser::ReadIcon, false},
    {"bitmap", &CParser::ReadBitmap, false},
};

bool CLanguageFile::CParser::Read(std::string_view line)
{
    // The keyword is everything before the first tab, or the whole line when there is no tab. A
    // leading digit marks a string line, whatever follows it.
    const std::string_view keyword = line.substr(0, line.find('\t'));
    if (!keyword.empty() && keyword.front() >= '0' && keyword.front() <= '9') return ReadString(line);
    for (const Reader& reader : kReaders)
        if (keyword == reader.keyword && (!reader.alone || line == keyword)) return (this->*reader.read)(line);
    return false;
}

Result<CLanguageFile> CLanguageFile::Parse(std::string_view text)
{
    CLanguageFile file;
    CParser parser(file);
    bool first = true;
    // `first` forces one pass for empty text, whose empty first line then fails the kMagic check.
    while (!text.empty() || first) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Dropping a trailing \r lets files with CRLF line ends parse as well.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            if (line != kMagic) return Status::BadFormat("not a language file");
            first = false;
            continue;
        }
        // Blank and "#" lines are passed over without being counted as skipped.
        if (line.empty() || line.front() == '#') continue;
        if (!parser.Read(line)) ++file.m_skipped;
    }
    return file;
}

Result<CLanguageFile> CLanguageFile::Read(const std::string& path)
{
    Result<std::string> text = ReadWholeFile(path, kMaxFileBytes);
    if (!text.ok()) return text.status();
    Result<CLanguageFile> parsed = Parse(*text);
    if (!parsed.ok()) return parsed.status().Within(path);
    return parsed;
}

std::string CLanguageFile::String(std::uint32_t id) const
{
    auto it = m_strings.find(id);
    return it == m_strings.end() ? std::string() : it->second;
}

const Menu* CLanguageFile::GetMenu(std::uint32_t id) const
{
    auto it = m_menus.find(id);
    return it == m_menus.end() ? nullptr : &it->second;
}

const std::vector<ToolbarButton>* CLanguageFile::GetToolbar(std::uint32_t id) const
{
    auto it = m_toolbars.find(id);
    return it == m_toolbars.end() ? nullptr : &it->second;
}

std::vector<Accelerator> CLanguageFile::GetAccelerators(std::uint32_t table) const
{
    std::vector<Accelerator> out;
    // Scans every accelerator. Because the map is ordered by (table, key), a table's keys come
    // back sorted as strings.
    for (const auto& [key, command] : m_accelerators)
        if (key.first == table) out.push_back(Accelerator{key.second, command});
    return out;
}

std::string CLanguageFile::DialogText(std::uint32_t dialog, std::uint32_t control) const
{
    auto it = m_dialogs.find({dialog, control});
    return it == m_dialogs.end() ? std::string() : it->second;
}

const std::vector<std::uint8_t>* CLanguageFile::GetIcon(std::uint32_t id) const
{
    auto it = m_icons.find(id);
    return it == m_icons.end() ? nullptr : &it->second;
}

const std::vector<std::uint8_t>* CLanguageFile::GetBitmap(std::uint32_t id) const
{
    auto it = m_bitmaps.find(id);
    return it == m_bitmaps.end() ? nullptr : &it->second;
}
