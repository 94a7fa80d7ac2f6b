/*
 * Parses a tag's key expression against a table's fields into byte ranges of the stored record,
 * then builds a record's key by joining those ranges and upper-casing the ones wrapped in UPPER.
 * Parse must run first. Evaluate uses only the offsets, widths and flags that Parse stored, and
 * calls UpperStored for the UPPER parts.
 */
#include "platform/xbase/KeyExpression.h"

#include <cctype>
#include <strings.h>

#include "platform/xbase/NtxFormat.h"

namespace xbase {

namespace {

// A minimal scanner over the expression: identifiers, '(', ')' and '+', blanks skipped.
class CScanner {
public:
    explicit CScanner(std::string_view text) : m_text(text) {}
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
    }
    bool Take(char c)
    {
        SkipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Returns an empty view when the next non-blank character is not a letter, digit or
    // underscore, as at '+', ')' or the end.
    std::string_view Identifier()
    {
        SkipBlanks();
        std::size_t start = m_pos;
        while (m_pos < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_')) ++m_pos;
        return m_text.substr(start, m_pos - start);
    }
    bool AtEnd()
    {
        SkipBlanks();
        return m_pos == m_text.size();
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// A case-insensitive match of the whole name: the lengths must be equal, so "KEY" does not match
// "KEYNO".
bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

Result<CKeyExpression> CKeyExpression::Parse(std::string_view text, const std::vector<DbfField>& fields)
{
    CKeyExpression e;
    e.m_text = std::string(text);
    CScanner s(text);
    const auto unsupported = [&] { return Status::Unsupported("key expression \"" + e.m_text + "\" is not supported"); };
    // One pass per '+'-joined term. For "UPPER(FROM) + UPPER(TO)" the loop runs twice and ends
    // when no '+' follows.
    do {
        std::string_view name = s.Identifier();
        bool upper = false;
        // A bare UPPER with no '(' after it falls through and is looked up as a field named UPPER.
        if (SameName(name, "UPPER") && s.Take('(')) {
            upper = true;
            name = s.Identifier();
            if (!s.Take(')')) return unsupported();
        }
        if (name.empty() || s.Take('(')) return unsupported();  // a function other than UPPER
        const DbfField* field = nullptr;
        // There is no break, so when two fields match, the last one is used.
        for (const DbfField& f : fields)
            if (SameName(f.info.name, name)) field = &f;
        if (!field) return Status::NotFound("key expression \"" + e.m_text + "\" names no field of the table");
        if (field->info.type == FieldType::Memo) return Status::Range("key expression \"" + e.m_text + "\" uses a memo field");
        e.m_parts.push_back({field->offset, field->info.width, upper});
        // The key length is the sum of the widths: fields 10 and 8 wide give 18.
        e.m_length += field->info.width;
    } while (s.Take('+'));
    // Trailing text, such as a second ')' or a stray symbol, makes the whole expression
    // unsupported.
    if (!s.AtEnd()) return unsupported();
    if (e.m_length > kNtxMaxKeySize) return Status::Range("key of \"" + e.m_text + "\" is too long for an index page");
    return e;
}

std::string CKeyExpression::Evaluate(std::string_view record, CodePage cp) const
{
    std::string key;
    key.reserve(m_length);
    for (const Part& p : m_parts) {
        std::string part(record.substr(p.offset, p.width));
        if (p.upper) UpperStored(part, cp);
        key += part;
    }
    return key;
}

void UpperStored(std::string& bytes, CodePage cp)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        // In cp932 the lead byte and the byte after it are left unchanged together.
        if (cp == CodePage::Cp932 && IsLeadByte(c, cp)) {
            ++i;  // the trail byte may look like an ASCII letter
            continue;
        }
        if (c >= 'a' && c <= 'z') {
            c = static_cast<unsigned char>(c - 0x20);
        } else if (cp == CodePage::Cp1252) {
            if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = static_cast<unsigned char>(c - 0x20);
            else if (c == 0x9A || c == 0x9C || c == 0x9E) c = static_cast<unsigned char>(c - 0x10);  // š œ ž
            else if (c == 0xFF) c = 0x9F;  // ÿ
        }
        bytes[i] = static_cast<char>(c);
    }
}

}  // namespace xbase
