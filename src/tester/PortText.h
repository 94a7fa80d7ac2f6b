// The port texts of the settings and the port dialog: "COM1:" .. for the 0-based port indexes
// the serial driver lists.
#pragma once
#include <optional>
#include <string>
#include <string_view>

std::string PortText(int port);
// The 0-based index that a text beginning "COM" and a number from 1 names (what follows the
// number is not looked at); nullopt for any other text.
std::optional<int> PortIndexOf(std::string_view text);
