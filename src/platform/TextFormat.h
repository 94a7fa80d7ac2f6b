// The one formatter for texts with inserts. Language texts are data, never printf formats:
// "%1" .. "%99" are replaced by the inserts in order, "%%" gives "%", and an insert that was
// not supplied (or any other '%') is left as it stands.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

std::string FormatInserts(std::string_view text, const std::vector<std::string>& inserts);
std::string FormatInserts(std::string_view text, std::initializer_list<std::string_view> inserts);
