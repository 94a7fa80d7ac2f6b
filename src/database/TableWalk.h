// A walk over the rows of one table in the order of one tag, as LevelDB's iterator walks a
// range: made standing on the first row, Valid() while it stands on a row of the walk, Next()
// to the following one. Deleted rows and rows the table's filter rejects are passed over. The
// tag the table had selected is selected again when the walk ends, whichever way its scope is
// left; the table stays on the row where the walk left it.
#pragma once
#include <string>
#include <string_view>

#include "database/Table.h"

// Chooses the walk over every row of the tag.
struct EveryRow {};
inline constexpr EveryRow kEveryRow{};

class CTableWalk {
public:
    // The rows whose key in `tag` is `key` exactly (its trailing blanks aside), found by a
    // seek; an empty key names no row.
    CTableWalk(CTable& table, TagHandle tag, std::string_view key);
    // Every row, from the first in the order of `tag`.
    CTableWalk(CTable& table, TagHandle tag, EveryRow);
    ~CTableWalk();
    CTableWalk(const CTableWalk&) = delete;
    CTableWalk& operator=(const CTableWalk&) = delete;

    bool Valid() const { return m_valid; }
    void Next();
    // 0, or the message id of an engine failure that ended the walk early (on the error list).
    StringId status() const { return m_status; }

private:
    CTable& m_table;
    TagHandle m_saved;
    std::string m_key;  // as the tag stores it
    bool m_everyRow;
    bool m_valid = false;
    StringId m_status = 0;
};
