// One index tag: its key expression, the order of the table's rows by key held in memory, and
// the NTX file it is written to. Owned by the shared table; a CTag* stays valid until the last
// CDataFile of the table closes or CreateIndexes replaces the tag list.
#pragma once
#include <cstdint>
#include <string>

namespace xbase {

class CTag {
public:
    virtual ~CTag() = default;
    virtual const std::string& Name() const = 0;        // tag name (file base name as opened)
    virtual const std::string& Expression() const = 0;  // as written in the NTX header
    virtual const std::string& FilePath() const = 0;    // the NTX file
    virtual std::uint16_t KeyLength() const = 0;        // bytes
    virtual bool Unique() const = 0;
};

}  // namespace xbase
