#include "platform/Result.h"

#include <cstring>

Status IoError(const std::string& what, int err)
{
    Status st(Errc::Io, what + ": " + std::strerror(err));
    st.WithSysError(err);
    return st;
}
