#include "core/LanguageFile.h"

#include <optional>

#include "platform/Numbers.h"
#include "platform/WholeFile.h"

namespace {

// Popups nested deeper than this are dropped with their items; no menu needs more, and a
// damaged file must not recurse without end in whoever walks the menu.
constexpr int kMaxMenuDepth = 8;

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

Result<CLanguageFile> CLanguageFile::Parse(std::string_view text)
{
    CLanguageFile file;
    bool first = true;
    // The open block: the item lists of the open menu's popups, innermost last, or a toolbar.
    std::vector<std::vector<MenuItem>*> menuStack;
    int droppedDepth = 0;
    std::vector<ToolbarButton>* toolbar = nullptr;

    while (!text.empty() || first) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            if (line != kMagic) return Status::BadFormat("not a language file");
            first = false;
            continue;
        }
        if (line.empty() || line.front() == '#') continue;

        std::string_view keyword = line.substr(0, line.find('\t'));
        bool ok = false;
        if (!keyword.empty() && keyword.front() >= '0' && keyword.front() <= '9') {
            auto f = Fields(line, 2);
            std::optional<std::uint32_t> id = f ? ParseId((*f)[0]) : std::nullopt;
            if (id) {
                file.m_strings[*id] = Unescape((*f)[1]);
                ok = true;
            }
        } else if (keyword == "menu") {
            auto f = Fields(line, 2);
            std::optional<std::uint32_t> id = f ? ParseId((*f)[1]) : std::nullopt;
            toolbar = nullptr;
            menuStack.clear();
            droppedDepth = 0;
            if (id) {
                file.m_menus[*id] = Menu{};
                menuStack.push_back(&file.m_menus[*id].items);
                ok = true;
            }
        } else if (keyword == "toolbar") {
            auto f = Fields(line, 2);
            std::optional<std::uint32_t> id = f ? ParseId((*f)[1]) : std::nullopt;
            menuStack.clear();
            droppedDepth = 0;
            toolbar = nullptr;
            if (id) {
                file.m_toolbars[*id].clear();
                toolbar = &file.m_toolbars[*id];
                ok = true;
            }
        } else if (keyword == "popup") {
            auto f = Fields(line, 2);
            if (f && !menuStack.empty()) {
                if (droppedDepth > 0 || static_cast<int>(menuStack.size()) > kMaxMenuDepth) {
                    ++droppedDepth;
                } else {
                    menuStack.back()->push_back(MenuItem{MenuItem::Kind::Popup, 0, Unescape((*f)[1]), {}});
                    menuStack.push_back(&menuStack.back()->back().items);
                }
                ok = true;
            }
        } else if (keyword == "item") {
            auto f = Fields(line, 3);
            std::optional<std::uint32_t> id = f ? ParseId((*f)[1]) : std::nullopt;
            if (id && !menuStack.empty()) {
                if (droppedDepth == 0) menuStack.back()->push_back(MenuItem{MenuItem::Kind::Command, *id, Unescape((*f)[2]), {}});
                ok = true;
            }
        } else if (keyword == "separator" && line == keyword) {
            if (!menuStack.empty()) {
                if (droppedDepth == 0) menuStack.back()->push_back(MenuItem{MenuItem::Kind::Separator, 0, {}, {}});
                ok = true;
            } else if (toolbar) {
                toolbar->push_back(ToolbarButton{});
                ok = true;
            }
        } else if (keyword == "button") {
            auto f = Fields(line, 3);
            std::optional<std::uint32_t> id = f ? ParseId((*f)[1]) : std::nullopt;
            std::optional<std::uint32_t> image = f ? ParseId((*f)[2]) : std::nullopt;
            if (toolbar && id && *id != 0 && image && *image < 1024) {
                toolbar->push_back(ToolbarButton{*id, static_cast<int>(*image)});
                ok = true;
            }
        } else if (keyword == "end" && line == keyword) {
            if (droppedDepth > 0) {
                --droppedDepth;
                ok = true;
            } else if (!menuStack.empty()) {
                menuStack.pop_back();
                ok = true;
            } else if (toolbar) {
                toolbar = nullptr;
                ok = true;
            }
        } else if (keyword == "accel") {
            auto f = Fields(line, 4);
            std::optional<std::uint32_t> table = f ? ParseId((*f)[1]) : std::nullopt;
            std::optional<std::uint32_t> id = f ? ParseId((*f)[3]) : std::nullopt;
            if (table && id && !(*f)[2].empty()) {
                file.m_accelerators[{*table, std::string((*f)[2])}] = *id;
                ok = true;
            }
        } else if (keyword == "dialog") {
            auto f = Fields(line, 4);
            std::optional<std::uint32_t> dialog = f ? ParseId((*f)[1]) : std::nullopt;
            std::optional<std::uint32_t> control = f ? ParseId((*f)[2]) : std::nullopt;
            if (dialog && control) {
                file.m_dialogs[{*dialog, *control}] = Unescape((*f)[3]);
                ok = true;
            }
        } else if (keyword == "icon" || keyword == "bitmap") {
            auto f = Fields(line, 3);
            std::optional<std::uint32_t> id = f ? ParseId((*f)[1]) : std::nullopt;
            std::optional<std::vector<std::uint8_t>> bytes = f ? FromHex((*f)[2]) : std::nullopt;
            if (id && bytes && !bytes->empty()) {
                (keyword == "icon" ? file.m_icons : file.m_bitmaps)[*id] = std::move(*bytes);
                ok = true;
            }
        }
        if (!ok) ++file.m_skipped;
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
