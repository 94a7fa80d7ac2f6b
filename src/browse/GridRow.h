// One row of the test grid as shown: the result picture and the seven texts, with the test's
// KeyNo that the grid keeps hidden.
#pragma once
#include <string>

// Result pictures by their codes.
namespace grid_picture {
inline constexpr int kPass = 0;
inline constexpr int kFail = -1;
inline constexpr int kMarginalPass = -2;
inline constexpr int kMarginalFail = -3;
inline constexpr int kOther = 1;
}  // namespace grid_picture

struct GridRow {
    std::string key;
    int picture = grid_picture::kOther;
    std::string from;
    std::string to;
    std::string length;
    std::string cable;
    std::string type;
    std::string date;
    std::string time;
};
