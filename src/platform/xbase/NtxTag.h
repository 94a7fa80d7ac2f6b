// One open tag: its key expression and the NTX file that holds its order, as a tree read page
// by page. A tag whose file cannot be trusted (not written in step with its table, or found
// damaged) has no tree until its file is built anew from the table (CSharedTable::BuildTags).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Result.h"
#include "platform/xbase/KeyExpression.h"
#include "platform/xbase/NtxFile.h"
#include "platform/xbase/NtxTree.h"
#include "platform/xbase/Tag.h"

namespace xbase {

class CNtxTag final : public CTag {
public:
    CNtxTag(std::string filePath, std::string name, CKeyExpression expression, bool unique, std::uint16_t version);

    const std::string& Name() const override { return m_name; }
    const std::string& Expression() const override { return m_expression.Text(); }
    const std::string& FilePath() const override { return m_filePath; }
    std::uint16_t KeyLength() const override { return static_cast<std::uint16_t>(m_expression.Length()); }
    bool Unique() const override { return m_unique; }

    const CKeyExpression& KeyExpr() const { return m_expression; }
    // The file's tree; null while the file must be built.
    CNtxTree* Tree() const { return m_tree.get(); }
    bool NeedsBuild() const { return !m_tree || m_tree->Damaged(); }
    void SetTree(std::unique_ptr<CNtxTree> tree) { m_tree = std::move(tree); }
    // Forgets the tree (and its pages not yet written): the file is to be built anew.
    void DropTree() { m_tree.reset(); }
    // Writes the file whole from the keys (in order), replacing the old one, and opens its
    // tree. The sync mark is written only when given.
    [[nodiscard]] Status WriteFile(const CNtxKeyList& keys, const NtxSyncMark* mark);

private:
    std::string m_filePath;
    std::string m_name;
    CKeyExpression m_expression;
    bool m_unique;
    std::uint16_t m_version;  // the file's change counter, counted on by a rewrite
    std::unique_ptr<CNtxTree> m_tree;
};

}  // namespace xbase
