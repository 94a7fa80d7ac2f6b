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

// The grid's columns: the result picture, the seven texts, and the KeyNo, which the grid keeps
// hidden.
namespace grid_col {
inline constexpr int kPicture = 0;
inline constexpr int kFrom = 1;
inline constexpr int kTo = 2;
inline constexpr int kLength = 3;
inline constexpr int kCable = 4;
inline constexpr int kType = 5;
inline constexpr int kDate = 6;
inline constexpr int kTime = 7;
inline constexpr int kKey = 8;
inline constexpr int kCount = 9;
}  // namespace grid_col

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
    // The stored date (CCYYMMDD) behind the shown one, "" when none is shown: the grid sorts
    // by it, as the shown text follows the locale and need not sort by calendar.
    std::string sortDate;
};
