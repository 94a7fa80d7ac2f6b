// What loading the test grid reads of the Tests and Cable tables and asks of the document.
#pragma once
#include <string>
#include <vector>

#include "platform/CodePage.h"

// The Tests fields one grid row shows, trimmed at the right.
struct TestRow {
    std::string key;
    std::string from;
    std::string to;
    std::string type;      // "AU" or one measurement code
    std::string status;
    std::string result;
    std::string testDate;  // CCYYMMDD
    std::string testTime;
    std::string operatorName;
    std::string cableKey;
};

class ITestRowSource {
public:
    virtual ~ITestRowSource() = default;
    // The code page the Tests table stores text in (the grid orders rows as its tag does).
    virtual CodePage GetCodePage() = 0;
    // The live tests whose Parent is the job, in record order.
    virtual std::vector<TestRow> ReadJobTests(const std::string& jobKey) = 0;
    // The test's length in metres; negative when it has none.
    virtual double GetTestLength(const std::string& testKey) = 0;
    // The Name of the Cable row with that KeyNo; false when there is no such row.
    virtual bool ReadCableName(const std::string& cableKey, std::string& name) = 0;
    // The display name of a test-type code of that test.
    virtual std::string GetTestTypeName(const std::string& code, const std::string& testKey) = 0;
    // Adds a name to the operators list (which ignores empty and known names).
    virtual void AddOperator(const std::string& name) = 0;
};
