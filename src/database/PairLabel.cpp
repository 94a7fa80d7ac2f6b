/*
 * Builds the label one character at a time from at most the first two characters of the code.
 */
#include "database/PairLabel.h"

void FormatPairLabel(std::string_view code, std::string& label)
{
    label.clear();
    if (code.empty()) return;
    const char first = code[0];
    if (first == 'X' || first == 'x') return;
    label += first;
    if (first != 'C' && first != 'c') label += ',';
    if (code.size() > 1) label += code[1];
}
