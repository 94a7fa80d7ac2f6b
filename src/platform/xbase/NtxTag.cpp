/*
 * Builds a tag from its parts and rewrites its NTX file whole from keys already in order,
 * reopening the tree on the new file afterwards.
 */
#include "platform/xbase/NtxTag.h"

namespace xbase {

CNtxTag::CNtxTag(std::string filePath, std::string name, CKeyExpression expression, bool unique, std::uint16_t version)
    : m_filePath(std::move(filePath)), m_name(std::move(name)), m_expression(std::move(expression)), m_unique(unique),
      m_version(version)
{
}

Status CNtxTag::WriteFile(const CNtxKeyList& keys, const NtxSyncMark* mark)
{
    // An open tree's header counter replaces the stored one before it is counted up for the new
    // file.
    if (m_tree) m_version = m_tree->Header().version;
    m_tree.reset();
    NtxImageInfo info;
    info.expression = m_expression.Text();
    info.tagName = m_name;
    info.keySize = KeyLength();
    info.unique = m_unique;
    info.version = ++m_version;
    info.hasSyncMark = mark != nullptr;
    if (mark) info.sync = *mark;
    // On failure the tag is left without a tree, so NeedsBuild() reports true.
    if (Status st = WriteNtxFile(m_filePath, info, keys); !st.ok()) return st;
    Result<std::unique_ptr<CNtxTree>> tree = CNtxTree::Open(m_filePath);
    if (!tree.ok()) return tree.status();
    m_tree = std::move(tree.value());
    return {};
}

}  // namespace xbase
