#include "HandMadeFiles.h"

#include <cstdint>

namespace xbase_test {

namespace {

void Put16(std::string& s, std::size_t at, unsigned v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string HandMadeTable()
{
    std::string h(97, '\0');
    h[0] = 0x03;                       // version: no memo
    h[1] = 126; h[2] = 5; h[3] = 14;   // 2026-05-14
    Put32(h, 4, 2);                    // two records
    Put16(h, 8, 97);                   // header length
    Put16(h, 10, 14);                  // 1 + 5 + 8
    h[29] = 0x03;                      // cp1252
    h.replace(32, 4, "NAME");
    h[32 + 11] = 'C';
    h[32 + 16] = 5;
    h.replace(64, 3, "DAY");
    h[64 + 11] = 'D';
    h[64 + 16] = 8;
    h[96] = 0x0D;
    return h + " Ann  19991231" + "*Bob          " + "\x1A";
}

std::string HandMadeIndex()
{
    std::string f(2048, '\0');
    Put16(f, 0, 6);       // signature
    Put16(f, 2, 1);       // version counter
    Put32(f, 4, 1024);    // root page
    Put16(f, 12, 13);     // item size = 5 + 8
    Put16(f, 14, 5);      // key size
    Put16(f, 18, 66);     // (1022 / 15) - 1 = 67, rounded down to even
    Put16(f, 20, 33);
    f.replace(22, 4, "NAME");
    f.replace(538, 1, "T");
    // The leaf: count, 67 offsets, then the items in slot order.
    const std::size_t page = 1024, items = 2 + 2 * 67;
    Put16(f, page, 2);
    for (unsigned slot = 0; slot < 67; ++slot) Put16(f, page + 2 + 2 * slot, static_cast<unsigned>(items + slot * 13));
    Put32(f, page + items + 4, 1);
    f.replace(page + items + 8, 5, "Ann  ");
    Put32(f, page + items + 13 + 4, 2);
    f.replace(page + items + 13 + 8, 5, "Bob  ");
    return f;
}

}  // namespace xbase_test
