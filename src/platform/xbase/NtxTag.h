// One open tag: its key expression, the order of the table's rows by key (held in memory), and
// the NTX file that order is written to. Entries sort by key bytes, then record number.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "platform/Result.h"
#include "platform/xbase/KeyExpression.h"
#include "platform/xbase/NtxFile.h"
#include "platform/xbase/Tag.h"

namespace xbase {

class CNtxTag final : public CTag {
public:
    struct Entry {
        std::string key;
        std::uint32_t recno;
    };
    struct Less {
        bool operator()(const Entry& a, const Entry& b) const
        {
            int c = a.key.compare(b.key);  // char_traits<char> compares as unsigned bytes
            return c < 0 || (c == 0 && a.recno < b.recno);
        }
    };
    using Order = std::set<Entry, Less>;

    CNtxTag(std::string filePath, std::string name, CKeyExpression expression, bool unique, std::uint16_t version);

    const std::string& Name() const override { return m_name; }
    const std::string& Expression() const override { return m_expression.Text(); }
    const std::string& FilePath() const override { return m_filePath; }
    std::uint16_t KeyLength() const override { return static_cast<std::uint16_t>(m_expression.Length()); }
    bool Unique() const override { return m_unique; }

    const CKeyExpression& KeyExpr() const { return m_expression; }
    const Order& Entries() const { return m_order; }
    bool Built() const { return m_built; }
    void StartBuild();   // empties the order; Add() follows for every row in record order
    void FinishBuild() { m_built = true; }
    // Adds a row while building; in a unique tag a repeated key is left out (the first row keeps it).
    void Add(std::string key, std::uint32_t recno);
    // True when another row already holds the key (only unique tags refuse it).
    bool HoldsKeyForOther(const std::string& key, std::uint32_t recno) const;
    void Replace(const std::string& oldKey, const std::string& newKey, std::uint32_t recno);
    void Insert(const std::string& key, std::uint32_t recno);
    // The entry of the row, or the first entry after where it would be (`exact` tells which).
    Order::const_iterator Locate(const std::string& key, std::uint32_t recno, bool& exact) const;
    Order::const_iterator LowerBound(std::string_view prefix) const;

    // On disk: whether the file carries a sync mark of the current table state.
    bool InStep() const { return m_inStep; }
    void SetInStep(bool inStep) { m_inStep = inStep; }
    // Writes the whole file (new file renamed over the old) with the sync mark.
    [[nodiscard]] Status Write(const NtxSyncMark& mark);
    // Wipes the sync mark in the file, before the table changes.
    [[nodiscard]] Status WipeSyncMark();

private:
    std::string m_filePath;
    std::string m_name;
    CKeyExpression m_expression;
    bool m_unique;
    std::uint16_t m_version;
    Order m_order;
    bool m_built = false;
    bool m_inStep = false;
};

}  // namespace xbase
