#include "platform/xbase/NtxTag.h"

#include <vector>

#include "platform/xbase/File.h"
#include "platform/xbase/NtxFormat.h"

namespace xbase {

CNtxTag::CNtxTag(std::string filePath, std::string name, CKeyExpression expression, bool unique, std::uint16_t version)
    : m_filePath(std::move(filePath)), m_name(std::move(name)), m_expression(std::move(expression)), m_unique(unique),
      m_version(version)
{
}

void CNtxTag::StartBuild()
{
    m_order.clear();
    m_built = false;
}

void CNtxTag::Add(std::string key, std::uint32_t recno)
{
    if (m_unique && HoldsKeyForOther(key, recno)) return;
    // Rows come in record order, and most keys grow with it: the end is the usual place.
    m_order.emplace_hint(m_order.end(), Entry{std::move(key), recno});
}

bool CNtxTag::HoldsKeyForOther(const std::string& key, std::uint32_t recno) const
{
    for (auto it = m_order.lower_bound(Entry{key, 0}); it != m_order.end() && it->key == key; ++it)
        if (it->recno != recno) return true;
    return false;
}

void CNtxTag::Replace(const std::string& oldKey, const std::string& newKey, std::uint32_t recno)
{
    if (oldKey == newKey) return;
    m_order.erase(Entry{oldKey, recno});
    Insert(newKey, recno);
}

void CNtxTag::Insert(const std::string& key, std::uint32_t recno) { m_order.insert(Entry{key, recno}); }

CNtxTag::Order::const_iterator CNtxTag::Locate(const std::string& key, std::uint32_t recno, bool& exact) const
{
    auto it = m_order.lower_bound(Entry{key, recno});
    exact = it != m_order.end() && it->recno == recno && it->key == key;
    return it;
}

CNtxTag::Order::const_iterator CNtxTag::LowerBound(std::string_view prefix) const
{
    return m_order.lower_bound(Entry{std::string(prefix), 0});
}

Status CNtxTag::Write(const NtxSyncMark& mark)
{
    std::vector<NtxKeyRef> keys;
    keys.reserve(m_order.size());
    for (const Entry& e : m_order) keys.push_back({&e.key, e.recno});
    NtxImageInfo info;
    info.expression = m_expression.Text();
    info.tagName = m_name;
    info.keySize = KeyLength();
    info.unique = m_unique;
    info.version = ++m_version;
    info.sync = mark;
    if (Status st = ReplaceFile(m_filePath, BuildNtxImage(info, keys)); !st.ok()) return st;
    m_inStep = true;
    return {};
}

Status CNtxTag::WipeSyncMark()
{
    CFile file;
    Status opened = file.Open(m_filePath);
    if (opened.code() == Errc::NotFound) {  // deleted meanwhile (a reindex): written anew at close
        m_inStep = false;
        return {};
    }
    if (!opened.ok()) return opened;
    if (Status st = file.WriteAt(kNtxSyncMark, std::string(sizeof kNtxSyncMagic, '\0')); !st.ok()) return st;
    m_inStep = false;
    return {};
}

}  // namespace xbase
