// The rows of a test written, and the duplicate check of tests arriving from a tester.
#include "core/DocTests.h"

#include "core/DocRowWriter.h"
#include "core/DocTables.h"
#include "core/DocTags.h"
#include "core/TessaraDoc.h"
#include "database/ErrorList.h"
#include "database/FromToKey.h"
#include "database/ProgramGlobals.h"
#include "database/StorableText.h"
#include "database/StringHelpers.h"
#include "database/WholeTest.h"
#include "database/TableWalk.h"
#include "platform/CodePage.h"
#include "platform/TextTrim.h"
#include "platform/xbase/KeyExpression.h"
#include "seams/StringIds.h"

using namespace doc_tags;

namespace {

// The From/To tag's UPPER() as the engine applies it to stored bytes (accented letters too).
std::string UpperAsStored(const CTable& table, const std::string& text)
{
    const CodePage cp = table.GetCodePage();
    std::string stored = FromUtf8(text, cp);
    xbase::UpperStored(stored, cp);
    return ToUtf8(stored, cp);
}

}  // namespace

std::string CDocTests::SaveSubTest(CSubTestRecord& rec, const std::string& key)
{
    if (m_writer.RefuseUnstorable(m_SubTests, rec, ids::kSubTestWriteFailed)) return {};
    return m_writer.WriteKeyed(m_SubTests, key, ids::kSubTestWriteFailed, CDocRowWriter::Stored::WithOthers,
                      [&](bool) { return m_SubTests.WriteElements(rec, USubTests::WriterPlaces()); });
}

std::string CDocTests::SaveCable(CCableRecord& rec, const std::string& key)
{
    UCable& cables = m_tables.Get<UCable>();
    if (m_writer.RefuseUnstorable(cables, rec, ids::kCableWriteFailed)) return {};
    return m_writer.WriteKeyed(cables, key, ids::kCableWriteFailed, CDocRowWriter::Stored::WithOthers, [&](bool isNew) {
        std::string today;
        TodayDate(today);
        rec[rec::CabDateMod] = today;
        if (isNew) rec[rec::CabCreated] = today;
        return cables.PutRecord(rec);
    });
}

bool CDocTests::AddWiremap(CWiremapRecord& rec)
{
    if (m_writer.RefuseUnstorable(m_Wiremap, rec, ids::kWiremapWriteFailed)) return false;
    CDocCommand command(m_doc);
    return m_writer.WriteRow(m_Wiremap, "", ids::kWiremapWriteFailed,
                    [&](bool) { return m_Wiremap.WriteElements(rec, UWiremap::WriterPlaces()); });
}

bool CDocTests::AddResults(CResultRecord& rec)
{
    if (m_writer.RefuseUnstorable(m_Results, rec, ids::kResultsWriteFailed)) return false;
    CDocCommand command(m_doc);
    return m_writer.WriteRow(m_Results, "", ids::kResultsWriteFailed,
                    [&](bool) { return m_Results.WriteElements(rec, UResults::WriterPlaces()); });
}

std::string CDocTests::SaveTest(CTestRecord& rec, const std::string& key)
{
    m_bLastTestDuplicate = false;
    if (m_writer.RefuseUnstorable(m_Tests, rec, ids::kTestWriteFailed)) return {};
    CDocCommand command(m_doc);  // the old rows of an overwritten test go in the same command
    std::string rowKey = key;  // the row to rewrite; empty for a new one
    bool overwrite = false;
    std::string keepCreated;  // the Created date of a row that is overwritten in place
    if (key.empty()) {
        const std::string fromTo = FromToKey(rec[rec::TestFrom], rec[rec::TestTo], m_Tests.GetCodePage());
        switch (CheckDuplicateTest(rec[rec::TestNESerialNo], fromTo, rec[rec::TestDate], rec[rec::TestTime])) {
        case 0:
            m_bLastTestDuplicate = true;
            return {};
        case -1: {
            // The unfinished row keeps its KeyNo and Created date; its old measurements go
            // first, so that old and new rows never mix under one test.
            m_Tests.GetString(rowKey, m_Tests.Field("KeyNo"));
            m_Tests.GetDateText(keepCreated, m_Tests.Field("Created"));
            std::string failure;
            if (!DeleteTestContents(rowKey, failure)) {
                theGlobals.m_ErrorList.Add(ids::kTestWriteFailed, "%s: %s %d", failure.c_str(), kSource, __LINE__);
                m_writer.ReportWriteFailure(m_Tests, ids::kTestWriteFailed, __LINE__);
                return {};
            }
            overwrite = true;
            m_held.erase(rowKey);  // what was held for the row it held before
            break;
        }
        default:
            break;
        }
    }
    // A test rewritten by its key is a whole change of its own (an edit, a move); a new one is
    // stored with its rows.
    const CDocRowWriter::Stored stored = key.empty() ? CDocRowWriter::Stored::WithOthers : CDocRowWriter::Stored::Alone;
    std::string written = m_writer.WriteKeyed(m_Tests, rowKey, ids::kTestWriteFailed, stored, [&](bool isNew) {
        rec[rec::TestDateText] = DateToText(rec[rec::TestDate]);
        std::string today;
        TodayText(today);
        rec[rec::TestDateMod] = today;
        if (isNew) rec[rec::TestCreated] = today;
        if (overwrite) rec[rec::TestCreated] = keepCreated;
        return m_Tests.PutRecord(rec);
    });
    if (key.empty() && !written.empty()) m_storedByCommand.insert(written);
    return written;
}

int CDocTests::CheckDuplicateTest(const std::string& neSerial, const std::string& fromTo, const std::string& testDate,
                                    const std::string& testTime)
{
    // The receiving job must exist, found by its key: a name prefix could name another job.
    CMasterRecord unusedJob;
    UMaster& jobs = m_tables.Get<UMaster>();
    const bool jobExists = jobs.ReadNode(unusedJob, m_doc.Upload().GetUploadJobKey());
    jobs.SelectTag(jobs.NameTag());
    if (!jobExists) return 1;

    std::string jobKey;
    if (!m_doc.Views().GetCurrentJobKey(jobKey)) return 1;

    // The rows of one cable run stand together in the From/To tag, those of every job: the
    // walk passes over the other jobs' rows itself. A filter on the job would pass over them
    // too, but its skip goes on past the cable run's last row to the job's next one,
    // anywhere further down the tag.
    m_Tests.ClearFilter();  // the check ends without a filter, whatever was set before
    int answer = 1;
    const FieldHandle fParent = m_Tests.Field("Parent"), fStatus = m_Tests.Field("Status"),
                      fTime = m_Tests.Field("TestTime"), fDate = m_Tests.Field("TestDate"),
                      fSerial = m_Tests.Field("NESerialNo"), fKey = m_Tests.Field("KeyNo");
    std::string parent;
    for (CTableWalk row(m_Tests, m_Tests.FromToTag(), UpperAsStored(m_Tests, fromTo)); row.Valid(); row.Next()) {
        m_Tests.GetString(parent, fParent);
        if (parent != jobKey) continue;
        std::string status, time, date, serial, key;
        m_Tests.GetString(status, fStatus);
        std::erase(status, ' ');
        if (status.empty() || status == kUnfinishedTestStatus) {
            m_Tests.GetString(key, fKey);
            // A test this command stored is unfinished only until the command's end: a retest
            // of its cable run is a further test, not the rest of a cut write.
            if (!m_storedByCommand.contains(key)) {
                answer = -1;  // the table stays on this row for the writer
                break;
            }
        }
        m_Tests.GetString(time, fTime);
        m_Tests.GetDate(date, fDate);
        m_Tests.GetString(serial, fSerial);
        if (time == testTime && date == testDate && serial == neSerial) {
            answer = 0;
            break;
        }
    }
    return answer;
}
