// Result codes of the serial layer as the tester code sees them: -801 is the driver's own
// failure, the others name what the port or the file transfer reported. Each lies in a run
// that the error list maps to a message (CommErrorId).
#pragma once
#include "platform/Result.h"

namespace comm {
inline constexpr int kDriverFailure = -801;   // port not open, write refused or short, no identity
inline constexpr int kPortNotFound = -802;    // no device at the port's path
inline constexpr int kPortBusy = -803;        // another program holds the port
inline constexpr int kIoError = -804;         // the device refused a read, write or setting
inline constexpr int kTimeout = -805;         // the tester stopped answering
inline constexpr int kTransferFailed = -827;  // damaged or out-of-order blocks
inline constexpr int kTransferTooLong = -828; // more data than announced or allowed
inline constexpr int kTransferCancelled = -829;
inline constexpr int kBadLength = -830;       // an announced image length of 0, below or above the bounds
inline constexpr int kFileError = -831;       // the received file could not be written
inline constexpr int kUnsupported = -832;     // a line setting the device does not take
inline constexpr int kHungUp = -833;          // the tester hung up the line
inline constexpr int kEndlessReply = -834;    // a reply still coming past its bound or deadline
// The tester code's "cancelled": the user pressed Cancel or the program was asked to close.
inline constexpr int kCancelled = -1;

// The code for a failed status of the port or the receiver.
int CodeFor(const Status& status, bool fileTransfer = false);

// A result after which no resend or retry can do better: the user stopped, the tester hung
// up, keeps sending, or has been silent for the whole reply deadline.
inline bool EndsExchange(int code)
{
    return code == kCancelled || code == kHungUp || code == kEndlessReply || code == kTimeout;
}
}  // namespace comm
