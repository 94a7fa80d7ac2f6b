// What a restore proves of an archive's files before any of them replaces the database's: each
// table, memo and index is what its name says, no longer than its own header allows (so a
// flood of bytes is refused before it is written), and each index either in step with the
// table beside it (and then marked so, to be used as it is) or left to be rebuilt at the open.
#pragma once
#include "platform/ZipJob.h"

class CRestoreCheck : public IUnzipCheck {
public:
    int Rank(const std::string& name) const override;
    ZipStatus Head(const std::string& name, std::string_view head, const std::string& staged,
                   ZipEntryBounds& bounds) const override;
    ZipStatus Prepare(const std::string& staged, const std::vector<ZipEntry>& entries) const override;
};
