// A tag's key expression: a field name, UPPER(field), or a '+' of those, as the database's tags
// use ("KEYNO", "UPPER(FROM) + UPPER(TO)"). Evaluated over a record's stored bytes: fields are
// taken as stored (blank-padded); UPPER changes ASCII letters and, in cp1252, the accented
// letters that have a capital; in cp932 it leaves double-byte characters whole.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Result.h"
#include "platform/xbase/DbfFile.h"

namespace xbase {

class CKeyExpression {
public:
    // Unsupported (with the text) for anything beyond the forms above; NotFound for a field
    // the table lacks; Range for a memo field or a key longer than an NTX page allows.
    [[nodiscard]] static Result<CKeyExpression> Parse(std::string_view text, const std::vector<DbfField>& fields);

    const std::string& Text() const { return m_text; }
    std::size_t Length() const { return m_length; }  // bytes
    // The key of a record (RecordLength() bytes, deletion flag first).
    std::string Evaluate(std::string_view record, CodePage cp) const;

private:
    struct Part {
        std::uint16_t offset;
        std::uint8_t width;
        bool upper;
    };
    std::string m_text;
    std::vector<Part> m_parts;
    std::size_t m_length = 0;
};

// UPPER of stored bytes in a code page, as above.
void UpperStored(std::string& bytes, CodePage cp);

}  // namespace xbase
