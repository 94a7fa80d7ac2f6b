// Fuzzes the language file parser: any bytes parse or are refused, never crash, and every
// menu it builds is finite and shallow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/LanguageFile.h"

namespace {
int Depth(const std::vector<MenuItem>& items)
{
    int deepest = 0;
    for (const MenuItem& item : items) {
        int d = 1 + Depth(item.items);
        if (d > deepest) deepest = d;
    }
    return deepest;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(CLanguageFile::kMagic);
    text += '\n';
    text.append(reinterpret_cast<const char*>(data), size);
    Result<CLanguageFile> file = CLanguageFile::Parse(text);
    if (!file.ok()) std::abort();  // the first line is right, so the file must parse
    for (const auto& [id, menu] : file->Menus())
        if (Depth(menu.items) > 10) std::abort();
    return 0;
}
