#include "platform/TextColumns.h"

#include <locale.h>
#include <wchar.h>

#include <cwchar>

int TextColumns(std::string_view utf8)
{
    // The widths are the UTF-8 locale's, whatever locale the program runs in; made once.
    static const locale_t kUtf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    const locale_t before = uselocale(kUtf8 ? kUtf8 : LC_GLOBAL_LOCALE);
    int columns = 0;
    std::mbstate_t state{};
    for (std::size_t at = 0; at < utf8.size();) {
        wchar_t c = 0;
        const std::size_t n = std::mbrtowc(&c, utf8.data() + at, utf8.size() - at, &state);
        if (n == 0) {  // a NUL takes no column
            ++at;
            continue;
        }
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
            state = {};
            ++columns;
            ++at;
            continue;
        }
        const int width = wcwidth(c);
        columns += width > 0 ? width : 0;
        at += n;
    }
    uselocale(before);
    return columns;
}
