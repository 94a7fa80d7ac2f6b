#include "tester/TesterFailure.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "database/ErrorList.h"
#include "platform/Numbers.h"
#include "platform/TextFormat.h"

namespace {

// What to do after a cause, by runs of ids; any other cause is answered by trying again.
struct CauseAdvice {
    StringId first, last;
    StringId advice;
};

constexpr StringId kComm = ids::kCommFirst;
constexpr CauseAdvice kAdvice[] = {
    {kComm + 0, kComm + 0, ids::kAdviceCheckTester},     // no answer, or not as expected
    {kComm + 1, kComm + 3, ids::kAdviceCheckPort},       // the device gone, busy, failing
    {kComm + 4, kComm + 4, ids::kAdviceCheckTester},     // stopped answering
    {kComm + 10, kComm + 13, ids::kAdviceRestartTester},  // a broken memory transfer
    {kComm + 14, kComm + 14, ids::kAdviceMakeRoom},      // the received file not written
    {kComm + 15, kComm + 15, ids::kAdviceCheckPort},     // a line setting refused
    {kComm + 16, kComm + 16, ids::kAdviceCheckTester},   // hung up
    {kComm + 17, kComm + 17, ids::kAdviceRestartTester},  // kept sending
    {ids::kImageNoRoom, ids::kImageNoRoom, ids::kAdviceMakeRoom},
    {ids::kImageFolderFailed, ids::kImageFolderFailed, ids::kAdviceMakeRoom},
    {ids::kCauseDiskFull, ids::kCauseDiskError, ids::kAdviceMakeRoom},
};

StringId AdviceFor(StringId cause)
{
    const auto* row = std::find_if(std::begin(kAdvice), std::end(kAdvice),
                                   [cause](const CauseAdvice& a) { return cause >= a.first && cause <= a.last; });
    return row == std::end(kAdvice) ? ids::kAdviceUploadAgain : row->advice;
}

// A cause's words end without a full stop, as the log shows them; the language's sentence
// form gives them theirs.
std::string Sentence(const IErrorListHost& program, StringId cause)
{
    std::string words = program.String(cause);
    for (const std::string_view end : {".", "\xE3\x80\x82"})  // and the Japanese full stop
        if (words.ends_with(end)) words.resize(words.size() - end.size());
    return FormatInserts(program.String(ids::kCauseSentence), {words});
}

}  // namespace

StringId FailureCause(const CErrorList& errors)
{
    return errors.IsEmpty() ? 0 : errors.Entries().back().GetId();
}

std::string StoredBeforeText(const IErrorListHost& program, int stored)
{
    if (stored <= 0) return program.String(ids::kStoredNone);
    if (stored == 1) return program.String(ids::kStoredOne);
    return FormatInserts(program.String(ids::kStoredMany), {FormatInt(stored)});
}

std::string TesterCommandFailureText(const IErrorListHost& program, StringId what, StringId cause)
{
    return program.String(what) + (cause == 0 ? "" : "\n\n" + Sentence(program, cause));
}

std::string UploadFailureText(const IErrorListHost& program, StringId cause, int stored)
{
    // Without a cause it was most likely the user's cancel: there is nothing to mend.
    if (cause == 0) return program.String(ids::kUploadFailed) + "\n\n" + StoredBeforeText(program, stored);
    return Sentence(program, cause) + "\n\n" + StoredBeforeText(program, stored) + "\n\n" +
           program.String(AdviceFor(cause));
}
