// The tester side of the upload command: identification on the saved port and baud, the
// application's shared progress window, and the drivers that list and transfer the tests.
// The application implements it over the serial driver and its QUORVEX driver; the command's
// tests use a scripted fake.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "seams/IPickers.h"
#include "tester/Instrument.h"

class IProgress;

struct TesterIdentity {
    std::string modelName;
    std::string testerId;
    std::string serialNumber;
    std::string version;  // its first word is the firmware version
};

// One driver's text-protocol road, as the upload command runs it.
class IUploadDriver {
public:
    virtual ~IUploadDriver() = default;
    virtual void BeginSession() = 0;
    // The number of tests on offer; 0 nothing to upload; negative a failed or cancelled listing.
    virtual int ReadMemory(UploadMode mode) = 0;
    // The number of tests stored; negative after a failure or a cancel.
    virtual int TransferAll(const JobChoice& receiving, UploadMode mode) = 0;
    virtual void EndSession() = 0;
    // The tester listed tests of a type the driver does not know.
    virtual bool UnrecognisedType() const = 0;
};

class IUploadTesters {
public:
    virtual ~IUploadTesters() = default;
    // Identifies the tester on the saved port and baud: a model number (model::), 0 for none,
    // or a message id above model::kTorVikPro after a failed tester-ID query.
    virtual int IdentifyTester(TesterIdentity& identity) = 0;

    // The application's shared progress window, shown with the caption string.
    virtual IProgress* CreateProgressDialog(std::uint32_t captionId) = 0;
    virtual void DestroyProgressDialog() = 0;

    // The application's QUORVEX driver (models 2 to 4).
    virtual IUploadDriver* GetQuorvex() = 0;
    // A TORVIK PRO driver made for one upload; nullptr while that road is not available.
    virtual bool HasTorVikProUpload() const = 0;
    virtual std::unique_ptr<IUploadDriver> MakeTorVikPro() = 0;
    // The memory-image road of newer QUORVEX firmware.
    virtual bool HasImageUpload() const = 0;
    virtual int UploadImage(const JobChoice& receiving, const std::string& testerId, UploadMode mode) = 0;
    // Waits on the UI thread, keeping the windows alive.
    virtual void Wait(int ms) = 0;
};
