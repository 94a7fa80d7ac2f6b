/*
 * Trim only narrows the view over the caller's bytes from the chosen ends, so an all-blank text
 * becomes empty.
 */
#include "platform/TextTrim.h"

bool IsTextSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text, TrimEnd ends)
{
    if (ends != TrimEnd::Right)
        while (!text.empty() && IsTextSpace(text.front())) text.remove_prefix(1);
    if (ends != TrimEnd::Left)
        while (!text.empty() && IsTextSpace(text.back())) text.remove_suffix(1);
    return text;
}
