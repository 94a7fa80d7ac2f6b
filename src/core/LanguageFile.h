// One built language file: the string table, menus, accelerators, toolbars, dialog texts and
// images of one language, parsed from text. The file is data from outside the program: a
// line that does not parse is skipped, and whatever it would have defined reads as missing.
//
// Format (UTF-8, one item a line, fields separated by tabs; lines starting with "#" and blank
// lines are ignored; in texts \n is a line break, \t a tab and \\ a backslash):
//
//   KORV-LANGUAGE <tab> 1                  first line
//   <id> <tab> <text>                      a string
//   menu <tab> <id>                        starts a menu; its items follow:
//     popup <tab> <text>                   a submenu, closed by "end"
//     item <tab> <command id> <tab> <text> a command
//     separator
//   end                                    closes the innermost open popup, menu or toolbar
//   toolbar <tab> <id>                     starts a toolbar: "button <tab> <command id> <tab>
//                                          <image index>" and "separator" lines, then "end"
//   accel <tab> <table id> <tab> <key> <tab> <command id>   key as "Ctrl+Shift+N", "Del", "F5"
//   dialog <tab> <dialog id> <tab> <control id> <tab> <text>  control 0 is the caption
//   icon <tab> <id> <tab> <hex bytes>      an image file (PNG or BMP) in hexadecimal
//   bitmap <tab> <id> <tab> <hex bytes>
//
// A later definition of the same string, menu, toolbar, accelerator key, dialog text or image
// replaces the earlier one: a translation is built as the English file followed by its own.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Result.h"

struct MenuItem {
    enum class Kind { Command, Popup, Separator };
    Kind kind = Kind::Command;
    std::uint32_t command = 0;    // Command only
    std::string text;             // Command and Popup; "&" marks the mnemonic
    std::vector<MenuItem> items;  // Popup only
};

struct Menu {
    std::vector<MenuItem> items;  // the top-level popups of the menu bar
};

struct ToolbarButton {
    std::uint32_t command = 0;  // 0 for a separator
    int image = 0;              // index of the button's picture in the toolbar bitmap of the same id
};

struct Accelerator {
    std::string key;
    std::uint32_t command = 0;
};

class CLanguageFile {
public:
    static constexpr std::string_view kMagic = "KORV-LANGUAGE\t1";

    // BadFormat when the first line is not kMagic; any other fault only skips its line.
    [[nodiscard]] static Result<CLanguageFile> Parse(std::string_view text);
    // Far more than a language file with its pictures holds.
    static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;
    // NotFound when the file is missing, Io when unreadable, Range when larger than
    // kMaxFileBytes, or what Parse answers.
    [[nodiscard]] static Result<CLanguageFile> Read(const std::string& path);

    // Empty when the id is not defined.
    std::string String(std::uint32_t id) const;
    const Menu* GetMenu(std::uint32_t id) const;
    const std::vector<ToolbarButton>* GetToolbar(std::uint32_t id) const;
    std::vector<Accelerator> GetAccelerators(std::uint32_t table) const;
    std::string DialogText(std::uint32_t dialog, std::uint32_t control) const;
    // The image file's bytes; null when not defined.
    const std::vector<std::uint8_t>* GetIcon(std::uint32_t id) const;
    const std::vector<std::uint8_t>* GetBitmap(std::uint32_t id) const;

    const std::map<std::uint32_t, std::string>& Strings() const { return m_strings; }
    const std::map<std::uint32_t, Menu>& Menus() const { return m_menus; }
    const std::map<std::uint32_t, std::vector<ToolbarButton>>& Toolbars() const { return m_toolbars; }
    const std::map<std::pair<std::uint32_t, std::uint32_t>, std::string>& DialogTexts() const { return m_dialogs; }
    const std::map<std::uint32_t, std::vector<std::uint8_t>>& Icons() const { return m_icons; }
    const std::map<std::uint32_t, std::vector<std::uint8_t>>& Bitmaps() const { return m_bitmaps; }
    // Lines skipped as malformed, for the build check.
    int SkippedLines() const { return m_skipped; }

private:
    class CParser;  // reads the lines of Parse

    std::map<std::uint32_t, std::string> m_strings;
    std::map<std::uint32_t, Menu> m_menus;
    std::map<std::uint32_t, std::vector<ToolbarButton>> m_toolbars;
    std::map<std::pair<std::uint32_t, std::string>, std::uint32_t> m_accelerators;  // (table, key) -> command
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> m_dialogs;
    std::map<std::uint32_t, std::vector<std::uint8_t>> m_icons;
    std::map<std::uint32_t, std::vector<std::uint8_t>> m_bitmaps;
    int m_skipped = 0;
};
