// A file dialog's filter as the language files write it, "description|pattern|...||", turned
// into the filters Qt's file dialog takes, "description (pattern ...)": the header and footer
// dialog's logo picker and the export dialog read theirs through it, and the export completes a
// name typed without an extension by the chosen one's.
#pragma once
#include <string>
#include <vector>

// One filter per description and pattern pair, up to the first empty description. Patterns
// separated by ';' are separated by blanks; "*.*" becomes "*", every file, as it was meant. A
// description's own parenthesised patterns give way to the pair's. A pair without a pattern
// is left out.
std::vector<std::string> FileDialogFilters(const std::string& designed);

// The extension that filter `index` of FileDialogFilters shows, as it shows it: its first
// pattern's ("*.csv" gives "csv"); empty for a filter that is not there or whose first pattern
// names no one extension ("*").
std::string FilterExtension(const std::string& designed, int index);
