/*
 * Translates a port or receiver status into the tester's negative serial result codes.
 */
#include "tester/CommCodes.h"

namespace comm {

int CodeFor(const Status& status, bool fileTransfer)
{
    switch (status.code()) {
    case Errc::Ok: return 0;
    case Errc::NotFound: return kPortNotFound;
    case Errc::Busy: return kPortBusy;
    case Errc::Timeout: return kTimeout;
    case Errc::BadFormat: return kTransferFailed;
    // Range and Io depend on context: during a file transfer they become the too-long and
    // file-write codes.
    case Errc::Range: return fileTransfer ? kTransferTooLong : kUnsupported;
    case Errc::Cancelled: return kTransferCancelled;
    case Errc::Unsupported: return kUnsupported;
    case Errc::Io: return fileTransfer ? kFileError : kIoError;
    case Errc::Exists: return kIoError;
    case Errc::Disconnected: return kHungUp;
    }
    // Any unhandled status falls back to the driver failure code.
    return kDriverFailure;
}

}  // namespace comm
