// The rows of the test grid, with the document's list of row keys kept in the same order at
// every change: reports and exports walk that list, so it never names a test that is not
// shown, nor misses one that is.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "browse/GridRow.h"

class CGridRowSet {
public:
    // `rowKeys` is the document's list (may be null in tests that need none); not owned.
    explicit CGridRowSet(std::vector<std::string>* rowKeys = nullptr) : m_rowKeys(rowKeys) {}

    void SetRowKeys(std::vector<std::string>* rowKeys);
    std::size_t Size() const { return m_rows.size(); }
    const GridRow& At(std::size_t row) const { return m_rows[row]; }

    void Clear();
    void Append(GridRow row);
    // False for a row that is not there.
    bool RemoveAt(std::size_t row);
    // The first row holding the key; -1 when none.
    int FindKey(const std::string& key) const;
    void SetLabels(std::size_t row, const std::string& from, const std::string& to);
    // Puts the rows, and the document's keys with them, in `order`: entry i names the row that
    // becomes row i. `order` must be a permutation of the rows; it is used up. Nothing here
    // allocates, so the rows and keys are never left half moved.
    void Reorder(std::vector<std::size_t> order) noexcept;

private:
    std::vector<GridRow> m_rows;
    std::vector<std::string>* m_rowKeys;
};
