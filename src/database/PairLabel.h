// The label a cable's pair code is shown and stored by: "12" is the pair "1,2", a coax code
// ("C1") stands as it is, and a code marked "X" names no pair. The tester parsers fill the
// cable rows with it and the reports label pairs with it.
#pragma once
#include <string>
#include <string_view>

// Empty for a code beginning with "X" or "x" and for an empty code; the first two characters
// for one beginning with "C" or "c"; otherwise the first two with a comma between them. A code
// of one character gives what there is of those ("1" gives "1,", "C" gives "C").
void FormatPairLabel(std::string_view code, std::string& label);
