#include "platform/xbase/DataFile.h"

namespace xbase {

// Placeholder so that callers can build against the interface; the engine follows.
class CSharedTable {};

namespace {
const FieldInfo kNoField{};
}

CDataFile::CDataFile() = default;
CDataFile::~CDataFile() { Close(); }
int CDataFile::Create(const std::string&, const std::vector<FieldInfo>&, std::uint8_t) { return e4::kCreate; }
int CDataFile::Open(const std::string&) { return e4::kOpen; }
int CDataFile::Close() { m_table.reset(); return 0; }
bool CDataFile::IsOpen() const { return m_table != nullptr; }
int CDataFile::OpenIndex(const std::string&, CTag**) { return e4::kInfo; }
int CDataFile::CreateIndexes(const std::string&, const std::vector<TagInfo>&) { return e4::kInfo; }
CTag* CDataFile::Tag(std::string_view) const { return nullptr; }
void CDataFile::SelectTag(CTag* tag) { m_selected = tag; }
int CDataFile::Top() { return e4::kInfo; }
int CDataFile::Bottom() { return e4::kInfo; }
int CDataFile::Skip(long) { return e4::kInfo; }
int CDataFile::Go(std::uint32_t) { return e4::kInfo; }
int CDataFile::GoEof() { return e4::kInfo; }
std::uint32_t CDataFile::RecCount() const { return 0; }
int CDataFile::Seek(std::string_view) { return e4::kInfo; }
std::string CDataFile::KeyText() const { return {}; }
bool CDataFile::Deleted() const { return false; }
void CDataFile::Delete() {}
void CDataFile::Recall() {}
int CDataFile::Flush() { return e4::kInfo; }
int CDataFile::AppendStart() { return e4::kInfo; }
void CDataFile::Blank() {}
int CDataFile::Append() { return e4::kInfo; }
int CDataFile::FieldCount() const { return 0; }
const FieldInfo& CDataFile::Field(int) const { return kNoField; }
int CDataFile::FieldIndex(std::string_view) const { return -1; }
std::string_view CDataFile::FieldBytes(int) const { return {}; }
int CDataFile::AssignField(int, std::string_view) { return e4::kInfo; }
int CDataFile::ReadMemo(int, std::string&) const { return e4::kInfo; }
int CDataFile::AssignMemo(int, std::string_view) { return e4::kInfo; }
int CDataFile::MakeFilter(std::string_view, std::string_view, FieldEquals&) const { return e4::kDataName; }
bool CDataFile::Matches(const FieldEquals&) const { return false; }
int CDataFile::Pack() { return e4::kInfo; }
int CDataFile::MemoCompress() { return e4::kInfo; }
int CDataFile::Reindex() { return e4::kInfo; }
CodePage CDataFile::CodePageOf() const { return CodePage::Cp1252; }
std::uint8_t CDataFile::Driver() const { return 0x03; }
int CDataFile::Fail(int code, std::string text) const { m_errorText = std::move(text); return code; }
int CDataFile::Commit() { return 0; }
int CDataFile::LoadRow(std::uint32_t) { return 0; }
void CDataFile::StandAtEof() {}

}  // namespace xbase
