// The windows the upload command opens: the upload dialog, in which the user picks the job
// that receives the tests and which tests to take, and the wait cursor around the upload.
#pragma once
#include <optional>
#include <string>

#include "seams/IPickers.h"

// What the user confirmed in the upload dialog.
struct UploadRequest {
    JobChoice job;  // the receiving job; an empty key means none was chosen
    int mode = 0;   // 0 all tests, 1 passed only, 2 failed only, 3 picked by the user
};

class IUploadDialogs {
public:
    virtual ~IUploadDialogs() = default;
    // The upload dialog with the job of `preselectKey` selected (none when empty or not in
    // the tree); nullopt when cancelled.
    virtual std::optional<UploadRequest> ShowUploadDialog(const std::string& preselectKey) = 0;
    // Shows or removes the wait cursor; not counted, so removing it twice is harmless.
    virtual void SetWaitCursor(bool on) = 0;
};
