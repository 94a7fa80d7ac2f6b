// The file a print to a file proposes: never the file the last print wrote, so that printing
// twice does not overwrite the first without asking.
#pragma once
#include <functional>
#include <string>

// `last` while no file has that name; else the first of "name-2.ext", "name-3.ext" ... that
// no file has. A name that already ends in "-N" counts on from N.
std::string NextPrintFileName(const std::string& last, const std::function<bool(const std::string&)>& exists);
