// The rows of the test grid, in the order they are shown: reports and exports walk their keys,
// so the keys never name a test that is not shown, nor miss one that is.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "browse/GridRow.h"

class CGridRowSet {
public:
    std::size_t Size() const { return m_rows.size(); }
    const GridRow& At(std::size_t row) const { return m_rows[row]; }

    void Clear();
    // Room for `rows` rows, so that appending them moves none.
    void Reserve(std::size_t rows) { m_rows.reserve(rows); }
    void Append(GridRow row);
    // False for a row that is not there.
    bool RemoveAt(std::size_t row);
    // The first row holding the key; -1 when none.
    int FindKey(const std::string& key) const;
    void SetLabels(std::size_t row, const std::string& from, const std::string& to);
    // Puts the rows in `order`: entry i names the row that becomes row i. `order` must be a
    // permutation of the rows; it is used up. Nothing here allocates, so the rows are never
    // left half moved.
    void Reorder(std::vector<std::size_t> order) noexcept;

private:
    std::vector<GridRow> m_rows;
};
