// The document's error-list source tag and the widths it pads to. The tags it selects are
// named by the table classes (UTests::FromToTag() and the like).
#pragma once
#include <cstddef>

namespace doc_tags {
inline constexpr const char* kSource = "TessaraDoc";

inline constexpr std::size_t kKeyWidth = 7;
inline constexpr std::size_t kLabelWidth = 32;  // From, To and job names
}  // namespace doc_tags
