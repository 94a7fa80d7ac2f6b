/*
 * Prefixes context onto failing statuses and builds Io statuses that carry errno text and number.
 */
#include "platform/Result.h"

#include <cstring>

Status Status::Within(const std::string& context) const
{
    Status st = *this;
    if (!ok()) st.m_message = context + ": " + m_message;
    return st;
}

Status IoError(const std::string& what, int err)
{
    Status st = Status::Io(what + ": " + std::strerror(err));
    st.WithSysError(err);
    return st;
}
