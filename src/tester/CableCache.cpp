/*
 * Builds the cable cache file name from the tester's version text; for example "V1.2 build" gives
 * "KV1.2.CBL".
 */
#include "tester/CableCache.h"

std::string CableCacheFileName(std::string_view version)
{
    std::string name = "K";
    std::size_t blank = version.find(' ');
    // Without a blank the result is just "K.CBL".
    if (blank != std::string_view::npos) {
        for (char c : version.substr(0, blank)) {
            bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
            if (keep) name += c;
        }
    }
    return name + ".CBL";
}
