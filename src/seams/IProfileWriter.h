// The settings profile as the document sees it: one value written by section and name.
#pragma once
#include <string>

class IProfileWriter {
public:
    virtual ~IProfileWriter() = default;
    // False when the value could not be stored.
    virtual bool WriteProfileString(const std::string& section, const std::string& entry,
                                    const std::string& value) = 0;
};
