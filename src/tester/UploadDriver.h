// One tester family's upload road, as the upload command runs it: open a session, list the
// tests on offer, transfer and store them, close the session. Drivers are picked by the
// driver table (DriverFor).
#pragma once

#include "seams/IPickers.h"
#include "tester/Instrument.h"

// How the command runs a road. The text roads list, then transfer, under the application's
// shared progress window; the memory-image road does the whole upload in TransferAll.
struct UploadSession {
    bool byImage = false;
    int settleMs = 0;               // a wait after BeginSession (the TORVIK PRO wants one)
    bool endsEverySession = false;  // EndSession also after an empty or broken listing
};

class IUploadDriver {
public:
    virtual ~IUploadDriver() = default;
    virtual UploadSession Session() const { return {}; }
    virtual void BeginSession() = 0;
    // The number of tests on offer; 0 nothing to upload; negative a failed or cancelled listing.
    virtual int ReadMemory(UploadMode mode) = 0;
    // The number of tests stored; negative after a failure or a cancel.
    virtual int TransferAll(const JobChoice& receiving, UploadMode mode) = 0;
    virtual void EndSession() = 0;
    // The tester listed tests of a type the driver does not know.
    virtual bool UnrecognisedType() const = 0;
    // The tests this upload has stored so far: what a failure or a cancel leaves stored.
    virtual int StoredCount() const = 0;
};
