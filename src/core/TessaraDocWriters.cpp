// The document's row writers and the duplicate check of tests arriving from a tester.
#include "core/TessaraDoc.h"

#include "core/DocTags.h"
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

bool CTessaraDoc::RefuseUnstorable(const CTable& table, std::span<const std::string> record, StringId failureId)
{
    // Checked before anything is written: a row the table layer refused a field of halfway
    // would be left half-written.
    const std::vector<std::string> refused = UnstorableCharactersOf(record, table.GetCodePage());
    if (refused.empty()) return false;
    theGlobals.m_ErrorList.Push(ids::kTextNotStorable, UnstorableTextMessage(refused) + " - " + kSource);
    ReportWriteFailure(failureId, __LINE__);
    return true;
}

template <typename Assign>
bool CTessaraDoc::WriteRow(CSchemaTable& table, const std::string& key, StringId failureId, Assign assign)
{
    const bool isNew = key.empty();
    // The user knows already, and the operation is stopping.
    if (isNew && m_strKeysUsedUp == table.Name()) return false;
    bool ok = false;
    StringId refusal = 0;
    {
        // An empty key finds no row; the append then takes the next key in the same tag.
        CTableWalk row(table, table.FirstTag(), key);
        if (isNew) refusal = table.AppendRecord();
        ok = isNew ? refusal == 0 : row.Valid();
        if (ok) {
            // A refused field fails the whole row: a new one is taken out again, a rewritten one
            // is not committed (its refusal came before anything was assigned).
            ok = assign(isNew) == 0 && Unlock(table, __LINE__);
            if (!ok && isNew) DiscardAppended(table);
        }
    }
    if (refusal == ids::kKeysUsedUp)
        TellKeysUsedUp(table);
    else if (!ok)
        ReportWriteFailure(failureId, __LINE__);
    return ok;
}

template <typename Assign>
std::string CTessaraDoc::WriteKeyed(CSchemaTable& table, const std::string& key, StringId failureId, Stored stored,
                                    Assign assign)
{
    CCommand command(*this);
    std::string written;
    // A row stored on its own is an operation of its own.
    if (stored == Stored::Alone) m_strKeysUsedUp.clear();
    if (!WriteRow(table, key, failureId, assign)) return written;
    table.GetString(written, table.Field(std::size_t{0}));
    return written;
}

bool CTessaraDoc::DiscardAppended(CSchemaTable& table)
{
    // The append already wrote a row holding only its key: take it out again. A deleted row
    // keeps its keys in the index tags until the table is packed, so a blank Customer name
    // would still refuse every later customer (each append starts blank): the row is given a
    // name of its own first.
    if (&table == &m_Customer) {
        std::string key;
        table.GetString(key, table.Field(std::size_t{0}));
        // Rows a cut write left may hold no key yet: their record numbers tell them apart.
        if (Trim(key).empty()) key = "#" + std::to_string(table.RowNumber());
        (void)table.SetString(table.Field("Name"), "#deleted " + key);
        (void)table.Unlock();
    }
    std::string unused;
    return table.DeleteRecord(unused);
}

void CTessaraDoc::StampDates(CSchemaTable& table, bool isNew)
{
    std::string today;
    TodayDate(today);
    (void)table.SetDate(table.Field("DateMod"), today);
    if (isNew) (void)table.SetDate(table.Field("Created"), today);
}

std::string CTessaraDoc::SaveSubTest(CSubTestRecord& rec, const std::string& key)
{
    if (RefuseUnstorable(m_SubTests, rec, ids::kSubTestWriteFailed)) return {};
    return WriteKeyed(m_SubTests, key, ids::kSubTestWriteFailed, Stored::WithOthers,
                      [&](bool) { return m_SubTests.WriteElements(rec, USubTests::WriterPlaces()); });
}

std::string CTessaraDoc::SaveCable(CCableRecord& rec, const std::string& key)
{
    if (RefuseUnstorable(m_Cable, rec, ids::kCableWriteFailed)) return {};
    return WriteKeyed(m_Cable, key, ids::kCableWriteFailed, Stored::WithOthers, [&](bool isNew) {
        std::string today;
        TodayDate(today);
        rec[rec::CabDateMod] = today;
        if (isNew) rec[rec::CabCreated] = today;
        return m_Cable.PutRecord(rec);
    });
}

std::string CTessaraDoc::SaveCustomer(CCustomerRecord& rec, const std::string& key)
{
    if (RefuseUnstorable(m_Customer, rec, ids::kCustomerWriteFailed)) return {};
    return WriteKeyed(m_Customer, key, ids::kCustomerWriteFailed, Stored::Alone, [&](bool isNew) {
        const StringId refused = m_Customer.WriteElements(rec, UCustomer::WriterPlaces());
        if (refused == 0) StampDates(m_Customer, isNew);
        return refused;
    });
}

std::string CTessaraDoc::SaveJob(CMasterRecord& rec, const std::string& key)
{
    if (RefuseUnstorable(m_Master, rec, ids::kJobWriteFailed)) return {};
    return WriteKeyed(m_Master, key, ids::kJobWriteFailed, Stored::Alone, [&](bool isNew) {
        const StringId refused = m_Master.WriteElements(rec, UMaster::WriterPlaces());
        if (refused == 0) StampDates(m_Master, isNew);
        return refused;
    });
}

bool CTessaraDoc::AddWiremap(CWiremapRecord& rec)
{
    if (RefuseUnstorable(m_Wiremap, rec, ids::kWiremapWriteFailed)) return false;
    CCommand command(*this);
    return WriteRow(m_Wiremap, "", ids::kWiremapWriteFailed,
                    [&](bool) { return m_Wiremap.WriteElements(rec, UWiremap::WriterPlaces()); });
}

bool CTessaraDoc::AddResults(CResultRecord& rec)
{
    if (RefuseUnstorable(m_Results, rec, ids::kResultsWriteFailed)) return false;
    CCommand command(*this);
    return WriteRow(m_Results, "", ids::kResultsWriteFailed,
                    [&](bool) { return m_Results.WriteElements(rec, UResults::WriterPlaces()); });
}

std::string CTessaraDoc::SaveTest(CTestRecord& rec, const std::string& key)
{
    m_bLastTestDuplicate = false;
    if (RefuseUnstorable(m_Tests, rec, ids::kTestWriteFailed)) return {};
    CCommand command(*this);  // the old rows of an overwritten test go in the same command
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
                ReportWriteFailure(ids::kTestWriteFailed, __LINE__);
                return {};
            }
            overwrite = true;
            break;
        }
        default:
            break;
        }
    }
    // A test rewritten by its key is a whole change of its own (an edit, a move); a new one is
    // stored with its rows.
    const Stored stored = key.empty() ? Stored::WithOthers : Stored::Alone;
    return WriteKeyed(m_Tests, rowKey, ids::kTestWriteFailed, stored, [&](bool isNew) {
        rec[rec::TestDateText] = DateToText(rec[rec::TestDate]);
        std::string today;
        TodayText(today);
        rec[rec::TestDateMod] = today;
        if (isNew) rec[rec::TestCreated] = today;
        if (overwrite) rec[rec::TestCreated] = keepCreated;
        return m_Tests.PutRecord(rec);
    });
}

bool CTessaraDoc::KeysLeftFor(const KeysNeeded& needed)
{
    if (KeysUsedUp()) return false;
    const std::pair<CSchemaTable*, int> wanted[] = {{&m_Tests, needed.tests}, {&m_SubTests, needed.subTests},
                                                    {&m_Cable, needed.cables}};
    for (const auto& [table, count] : wanted) {
        if (count <= 0 || table->KeysLeft() >= count) continue;
        TellKeysUsedUp(*table);
        return false;
    }
    return true;
}

void CTessaraDoc::SetUploadJob(const std::string& key, const std::string& name)
{
    m_strUploadJobKey = key;
    m_strUploadJob = name;
}

int CTessaraDoc::CheckDuplicateTest(const std::string& neSerial, const std::string& fromTo, const std::string& testDate,
                                    const std::string& testTime)
{
    // The receiving job must exist, found by its key: a name prefix could name another job.
    CMasterRecord unusedJob;
    const bool jobExists = m_Master.ReadNode(unusedJob, m_strUploadJobKey);
    m_Master.SelectTag(m_Master.NameTag());
    if (!jobExists) return 1;

    std::string jobKey;
    if (!GetCurrentJobKey(jobKey)) return 1;

    // The rows of one cable run stand together in the From/To tag, those of every job: the
    // walk passes over the other jobs' rows itself. A filter on the job would pass over them
    // too, but its skip goes on past the cable run's last row to the job's next one,
    // anywhere further down the tag.
    m_Tests.ClearFilter();  // the check ends without a filter, whatever was set before
    int answer = 1;
    const FieldHandle fParent = m_Tests.Field("Parent"), fStatus = m_Tests.Field("Status"),
                      fTime = m_Tests.Field("TestTime"), fDate = m_Tests.Field("TestDate"),
                      fSerial = m_Tests.Field("NESerialNo");
    std::string parent;
    for (CTableWalk row(m_Tests, m_Tests.FromToTag(), UpperAsStored(m_Tests, fromTo)); row.Valid(); row.Next()) {
        m_Tests.GetString(parent, fParent);
        if (parent != jobKey) continue;
        std::string status, time, date, serial;
        m_Tests.GetString(status, fStatus);
        std::erase(status, ' ');
        if (status.empty() || status == kUnfinishedTestStatus) {
            answer = -1;  // the table stays on this row for the writer
            break;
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
