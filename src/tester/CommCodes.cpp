#include "tester/CommCodes.h"

#include "database/ErrorCodes.h"
#include "database/ErrorList.h"

namespace comm {

int CodeFor(const Status& status, bool fileTransfer)
{
    switch (status.code()) {
    case Errc::Ok: return 0;
    case Errc::NotFound: return kPortNotFound;
    case Errc::Busy: return kPortBusy;
    case Errc::Timeout: return kTimeout;
    case Errc::BadFormat: return kTransferFailed;
    case Errc::Range: return fileTransfer ? kTransferTooLong : kUnsupported;
    case Errc::Cancelled: return kTransferCancelled;
    case Errc::Unsupported: return kUnsupported;
    case Errc::Io: return fileTransfer ? kFileError : kIoError;
    case Errc::Exists: return kIoError;
    case Errc::Disconnected: return kHungUp;
    }
    return kDriverFailure;
}

std::string WithCause(const IErrorListHost& program, std::string text, int code, const char* gap)
{
    const std::string cause = program.String(CommErrorId(code));
    return cause.empty() ? text : text + gap + cause;
}

}  // namespace comm
