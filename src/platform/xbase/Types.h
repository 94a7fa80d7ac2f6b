// Plain descriptions the engine's callers hand in (a field of a table, a tag of an index, a
// filter) and the one it hands out about a memo. Names and values are stored bytes (see
// DataFile.h on code pages).
#pragma once
#include <cstdint>
#include <string>

namespace xbase {

enum class FieldType : char { Character = 'C', Date = 'D', Memo = 'M' };

struct FieldInfo {
    std::string name;     // 1 to 10 ASCII letters, digits or '_'; stored in upper case
    FieldType type = FieldType::Character;
    std::uint8_t width = 0;  // bytes: 1..254 for C; D is always 8 and M always 10
};

// One tag to create: it is written to its own NTX file named `name` + ".NTX".
struct TagInfo {
    std::string name;        // file base name, also the tag name ("Tests1")
    std::string expression;  // a field name, UPPER(field), or a '+' of those ("UPPER(FROM) + UPPER(TO)")
    bool unique = false;     // refuse a second row with the same key
};

// A filter as a typed predicate: true for a row whose field holds exactly `value` (stored bytes,
// compared after padding `value` with blanks to the field's width; a longer value never matches).
struct FieldEquals {
    int field = -1;  // field index, 0-based
    std::string value;
};

// Why the memo a row names cannot be read.
enum class MemoDamage {
    None,        // it can be read (or the row names no memo)
    NotANumber,  // the row's reference is not a block number
    HeaderBlock, // the reference is block 0, the memo file's header: the note it had is lost
    PastEnd,     // the reference lies past the end of the memo file
    NoEndMark,   // the memo runs into padding, or to the end of the file, without its end mark
    ReadFailed,  // the system refused the read
};

}  // namespace xbase
