/*
 * Table tests of the functions that turn engine, tree, serial and line-status codes into string
 * ids. Each run of codes is checked at both ends and just outside them. Codes outside every run
 * fall to a catch-all id: 193 for CodeBaseErrorId, 385 for TreeErrorId and 192 for the serial and
 * line-status mappers. Code 0 maps to 0 in the first three.
 */
#include "database/ErrorCodes.h"

#include <gtest/gtest.h>

namespace {

struct Mapping {
    int code;
    StringId id;
};

TEST(CodeBaseErrorId, MapsEachRunAtItsEnds)
{
    // The same code can map differently per table: -935 gives 320 here but 20775 in CommErrorId.
    const Mapping rows[] = {
        {0, 0},      {1, 256},     {3, 258},     {4, 259},     {20, 262},  {50, 264},  {180, 275},
        {-10, 276},  {-80, 288},   {-230, 289},  {-2110, 351}, {-90, 399}, {-220, 404}, {7, 193},
        {-1, 193},   {-2120, 193}, {181, 193},   {-935, 320},
    };
    for (const Mapping& m : rows) {
        SCOPED_TRACE(m.code);
        EXPECT_EQ(CodeBaseErrorId(m.code), m.id);
    }
}

TEST(TreeErrorId, MapsEachRunAtItsEnds)
{
    const Mapping rows[] = {{0, 0}, {-1, 359}, {-3, 361}, {-4, 385}, {-5, 362}, {-27, 384}, {-28, 385}, {1, 385}};
    for (const Mapping& m : rows) {
        SCOPED_TRACE(m.code);
        EXPECT_EQ(TreeErrorId(m.code), m.id);
    }
}

TEST(CommErrorId, MapsEachRunAtItsEnds)
{
    const Mapping rows[] = {
        {0, 0},        {-801, 20700}, {-805, 20704}, {-806, 192},   {-827, 20710}, {-836, 20719}, {-837, 192},
        {-838, 20720}, {-858, 20740}, {-901, 20741}, {-935, 20775}, {-950, 20776}, {-957, 20783}, {-958, 192},
        {-800, 192},
    };
    for (const Mapping& m : rows) {
        SCOPED_TRACE(m.code);
        EXPECT_EQ(CommErrorId(m.code), m.id);
    }
}

// Only the single bits 1 to 16 map, to 20705 through 20709. Zero, two bits together (3) and the
// higher bit 32 all give 192.
TEST(LineStatusErrorId, SingleBitsOnly)
{
    const Mapping rows[] = {{1, 20705}, {2, 20706}, {4, 20707}, {8, 20708}, {16, 20709}, {0, 192}, {3, 192}, {32, 192}};
    for (const Mapping& m : rows) {
        SCOPED_TRACE(m.code);
        EXPECT_EQ(LineStatusErrorId(m.code), m.id);
    }
}

// With several bits set, 0x40 wins over everything (255 gives 0x40). 0x10 and 0x20 together give
// 0x30 even alongside other bits (0x34 gives 0x30). A bit outside these, such as 0x4, gives 0.
TEST(SoundForFlags, FirstMatchInDesignedOrder)
{
    const Mapping rows[] = {{0x40, 0x40}, {255, 0x40}, {0x30, 0x30}, {0x10, 0x10}, {0x20, 0x20}, {0x34, 0x30}, {0, 0}, {0x4, 0}};
    for (const Mapping& m : rows) {
        SCOPED_TRACE(m.code);
        EXPECT_EQ(SoundForFlags(static_cast<unsigned>(m.code)), m.id);
    }
}

}  // namespace
