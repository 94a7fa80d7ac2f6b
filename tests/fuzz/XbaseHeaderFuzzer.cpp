// libFuzzer target for the engine's parsers of outside bytes: the table header, the NTX header
// page and tree, the key expression an NTX header carries, and a memo field's block reference.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/xbase/DbfFile.h"
#include "platform/xbase/KeyExpression.h"
#include "platform/xbase/MemoFile.h"
#include "platform/xbase/NtxFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Result<xbase::DbfHeader> table = xbase::ParseDbfHeader(bytes);
    Result<xbase::NtxHeader> index = xbase::ParseNtxHeader(bytes, size);
    (void)xbase::MemoBlockOf(bytes.substr(0, 10));
    if (index.ok()) {
        std::uint64_t keys = 0;
        (void)xbase::CheckNtxTree(bytes, *index, keys);
    }
    if (table.ok()) {
        const std::string record(table->recordLength, ' ');
        const std::string_view expression = index.ok() ? std::string_view(index->expression) : bytes.substr(0, 64);
        Result<xbase::CKeyExpression> key = xbase::CKeyExpression::Parse(expression, table->fields);
        if (key.ok()) {
            (void)key->Evaluate(record, CodePage::Cp932);
            (void)key->Evaluate(record, CodePage::Cp1252);
        }
    }
    return 0;
}
