// Feeds arbitrary bytes to the import as the contents of one record file, twice, with both
// families' drivers storing into an in-memory document: the second reading may only find the
// test the first one stored.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "database/ProgramGlobals.h"
#include "tester/RecordFileImport.h"
#include "tester/TesterFakes.h"
#include "tester/quorvex/Quorvex.h"
#include "tester/torvik/TorVikPro.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> lines =
        SplitRecordFileText(std::string(reinterpret_cast<const char*>(data), size));
    FakeUploadDocument document;
    CQuorvex quorvex(theGlobals, &document, nullptr, nullptr);
    RecordFileImportServices services;
    services.program = &theGlobals;
    services.document = &document;
    services.quorvex = &quorvex;
    services.makeTorVikPro = [&]() -> std::unique_ptr<CInstrument> {
        return std::make_unique<CTorVikPro>(theGlobals, &document, nullptr, nullptr);
    };
    CRecordFileImport import(services, "", {"0000002", "Job"});
    import.ImportLines(lines, "fuzz.KV");
    import.ImportLines(lines, "fuzz.KV");
    if (import.m_nImported > 1) std::abort();
    return 0;
}
