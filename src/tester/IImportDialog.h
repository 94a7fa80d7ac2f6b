// The window the import command opens: the folder of record files and the job that receives
// their tests.
#pragma once
#include <optional>
#include <string>

#include "seams/IPickers.h"

struct ImportRequest {
    std::string folder;
    JobChoice job;  // an empty key means none was chosen
};

class IImportDialog {
public:
    virtual ~IImportDialog() = default;
    // The dialog with `folder` as its folder text; nullopt when cancelled.
    virtual std::optional<ImportRequest> ShowImportDialog(const std::string& folder) = 0;
};
