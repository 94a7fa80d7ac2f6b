// The pick list of an upload in which the user chooses the tests to transfer.
#pragma once
#include <optional>
#include <string>
#include <vector>

// What the list's second column holds: the test's cable, or (testers that list no cable) its
// test type.
enum class PickSecondColumn { Cable, TestType };

class IUploadPicker {
public:
    virtual ~IUploadPicker() = default;
    // Empties the list; its second column holds cables until told otherwise.
    virtual void Reset() = 0;
    virtual void SetSecondColumn(PickSecondColumn what) = 0;
    // One row: columns separated by "\t".
    virtual void AddRow(const std::string& row) = 0;
    // Shows the list; the indexes of the picked rows in row order, nullopt when not confirmed.
    virtual std::optional<std::vector<int>> Show() = 0;
};
