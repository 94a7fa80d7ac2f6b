// Positions of the tags the document selects, in each table's index list (the table classes
// bind their tags in that order), and the document's error-list source tag.
#pragma once
#include <cstddef>

namespace doc_tags {
inline constexpr const char* kSource = "TessaraDoc";

inline constexpr std::size_t kMasterKeyNo = 0;
inline constexpr std::size_t kMasterName = 1;
inline constexpr std::size_t kMasterParent = 2;
inline constexpr std::size_t kTestsKeyNo = 0;
inline constexpr std::size_t kTestsParent = 1;
inline constexpr std::size_t kTestsFromTo = 2;  // UPPER(FROM) + UPPER(TO)
inline constexpr std::size_t kSubTestsKeyNo = 0;
inline constexpr std::size_t kSubTestsParent = 1;
inline constexpr std::size_t kCustomerKeyNo = 0;
inline constexpr std::size_t kCableKeyNo = 0;
inline constexpr std::size_t kCableName = 1;
// Wiremap, Results, Graph, CblLimit and CbleGrph have the one Parent tag.
inline constexpr std::size_t kParentOnly = 0;

inline constexpr std::size_t kKeyWidth = 7;
inline constexpr std::size_t kLabelWidth = 32;  // From, To and job names
}  // namespace doc_tags
