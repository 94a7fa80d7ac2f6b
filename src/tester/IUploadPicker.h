// The pick list of an upload in which the user chooses the tests to transfer.
#pragma once
#include <optional>
#include <string>
#include <vector>

class IUploadPicker {
public:
    virtual ~IUploadPicker() = default;
    virtual void Reset() = 0;
    // One row: columns separated by "\t".
    virtual void AddRow(const std::string& row) = 0;
    // Shows the list; the indexes of the picked rows in row order, nullopt when not confirmed.
    virtual std::optional<std::vector<int>> Show() = 0;
};
