// The tester side of the upload command: identification on the saved port and baud, the
// application's shared progress window, and the driver for the identified tester. The
// application implements it over the serial driver and its drivers; the command's tests use a
// scripted fake.
#pragma once
#include <cstdint>
#include <memory>

#include "tester/TesterIdentity.h"
#include "tester/UploadDriver.h"

class IProgress;

class IUploadTesters {
public:
    virtual ~IUploadTesters() = default;
    // Identifies the tester on the saved port and baud into `identity`, and answers its model
    // number (model::): 0 for none, or a message id above model::kTorVikPro after a failed
    // tester-ID query. With none, the identity's failure says why, when more can be said.
    virtual int IdentifyTester(TesterIdentity& identity) = 0;

    // The application's shared progress window, shown with the caption string.
    virtual IProgress* CreateProgressDialog(std::uint32_t captionId) = 0;
    virtual void DestroyProgressDialog() = 0;

    // The driver for the identified tester, as the driver table picks it; nullptr for a
    // tester that is not uploaded from.
    virtual std::unique_ptr<IUploadDriver> DriverFor(const TesterIdentity& identity) = 0;
    // Waits on the UI thread, keeping the windows alive.
    virtual void Wait(int ms) = 0;
};
