// The document's row writers and the duplicate check of tests arriving from a tester.
#include "core/TessaraDoc.h"

#include "core/DocTags.h"
#include "database/ErrorList.h"
#include "database/ProgramGlobals.h"
#include "database/StringHelpers.h"
#include "platform/CodePage.h"
#include "platform/xbase/KeyExpression.h"
#include "seams/StringIds.h"

using namespace doc_tags;

namespace {

// The From/To tag's UPPER() as the engine applies it to stored bytes (accented letters too).
std::string UpperAsStored(const CTable& table, const std::string& text)
{
    const CodePage cp = table.Data() ? table.Data()->CodePageOf() : CodePage::Cp1252;
    std::string stored = FromUtf8(text, cp);
    xbase::UpperStored(stored, cp);
    return ToUtf8(stored, cp);
}

// From filled with blanks to the field's stored width, then To: the text the From/To tag is
// built from. Widths count stored bytes, so a label with accented letters pads as stored.
std::string FromToKey(const CTable& table, const std::string& from, const std::string& to)
{
    const CodePage cp = table.Data() ? table.Data()->CodePageOf() : CodePage::Cp1252;
    std::string stored(CutToWidth(FromUtf8(from, cp), cp, kLabelWidth));
    stored.resize(kLabelWidth, ' ');
    std::string key = ToUtf8(stored, cp) + to;
    TrimString(key);
    return key;
}

std::string TrimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

template <typename Assign>
std::string CTessaraDoc::WriteKeyed(CSchemaTable& table, const std::string& key, StringId failureId, Assign assign)
{
    const TagHandle saved = table.GetSelectedTag();
    table.SelectTag(table.FirstTag());
    const FieldHandle keyField = table.Field(std::size_t{0});
    bool ok = true;
    bool appended = false;
    if (key.empty()) {
        ok = table.AppendRecord() == 0;
        appended = ok;
    } else {
        ok = table.SeekExact(key);
    }
    std::string result;
    if (ok) {
        assign(appended);
        ok = Unlock(table, __LINE__);
        if (!ok && appended) DiscardAppended(table);
        if (ok) table.GetString(result, keyField);
    }
    table.SelectTag(saved);
    if (!ok) {
        theGlobals.m_ErrorList.Add(failureId, "%s %d", kSource, __LINE__);
        ReportWriteFailure(failureId);
    }
    return result;
}

void CTessaraDoc::DiscardAppended(CSchemaTable& table)
{
    // The append already wrote a row holding only its key: take it out again. A deleted row
    // keeps its keys in the index tags until the table is packed, so a blank Customer name
    // would still refuse every later customer (each append starts blank): the row is given a
    // name of its own first.
    if (&table == &m_Customer) {
        std::string key;
        table.GetString(key, table.Field(std::size_t{0}));
        (void)table.SetString(table.Field("Name"), "#deleted " + key);
        (void)table.Unlock();
    }
    std::string unused;
    table.DeleteRecord(unused);
}

std::string CTessaraDoc::SaveSubTest(CSubTestRecord& rec, const std::string& key)
{
    return WriteKeyed(m_SubTests, key, ids::kSubTestWriteFailed, [&](bool) {
        m_SubTests.SetString(m_SubTests.Field("Parent"), rec[rec::SubParent]);
        m_SubTests.SetString(m_SubTests.Field("Name"), rec[rec::SubName]);
        m_SubTests.SetString(m_SubTests.Field("Type"), rec[rec::SubType]);
        m_SubTests.SetString(m_SubTests.Field("Result"), rec[rec::SubResult]);
    });
}

std::string CTessaraDoc::SaveCable(CCableRecord& rec, const std::string& key)
{
    return WriteKeyed(m_Cable, key, ids::kCableWriteFailed, [&](bool isNew) {
        std::string today;
        TodayDate(today);
        rec[rec::CabDateMod] = today;
        if (isNew) rec[rec::CabCreated] = today;
        m_Cable.PutRecord(rec);
    });
}

std::string CTessaraDoc::SaveCustomer(CCustomerRecord& rec, const std::string& key)
{
    static constexpr const char* kFields[] = {"Name",     "Address0", "Address1", "Address2",
                                              "Address3", "Address4", "Address5", "Phone",
                                              "Fax",      "Contact",  "Email"};
    return WriteKeyed(m_Customer, key, ids::kCustomerWriteFailed, [&](bool isNew) {
        for (std::size_t i = 0; i < std::size(kFields); ++i)
            m_Customer.SetString(m_Customer.Field(kFields[i]), rec[rec::CusName + i]);
        std::string today;
        TodayDate(today);
        m_Customer.SetDate(m_Customer.Field("DateMod"), today);
        if (isNew) m_Customer.SetDate(m_Customer.Field("Created"), today);
    });
}

std::string CTessaraDoc::SaveJob(CMasterRecord& rec, const std::string& key)
{
    return WriteKeyed(m_Master, key, ids::kJobWriteFailed, [&](bool isNew) {
        m_Master.SetString(m_Master.Field("Parent"), rec[rec::MasParent]);
        m_Master.SetString(m_Master.Field("Customer"), rec[rec::MasCustomer]);
        m_Master.SetString(m_Master.Field("Name"), rec[rec::MasName]);
        m_Master.SetString(m_Master.Field("Type"), rec[rec::MasType]);
        m_Master.SetMemo(m_Master.Field("Notes"), rec[rec::MasNotes]);
        std::string today;
        TodayDate(today);
        m_Master.SetDate(m_Master.Field("DateMod"), today);
        if (isNew) m_Master.SetDate(m_Master.Field("Created"), today);
    });
}

bool CTessaraDoc::AddWiremap(CWiremapRecord& rec)
{
    bool ok = m_Wiremap.AppendRecord() == 0;
    if (ok) {
        m_Wiremap.SetString(m_Wiremap.Field("Parent"), rec[rec::WireParent]);
        m_Wiremap.SetString(m_Wiremap.Field("Data"), rec[rec::WireData]);
        m_Wiremap.SetString(m_Wiremap.Field("Result"), rec[rec::WireResult]);
        ok = Unlock(m_Wiremap, __LINE__);
        if (!ok) DiscardAppended(m_Wiremap);
    }
    if (!ok) {
        theGlobals.m_ErrorList.Add(ids::kWiremapWriteFailed, "%s %d", kSource, __LINE__);
        ReportWriteFailure(ids::kWiremapWriteFailed);
    }
    return ok;
}

bool CTessaraDoc::AddResults(CResultRecord& rec)
{
    // Columns 0 to 5 travel name first, columns 6 to 10 data first: each element goes to the
    // field of its own name.
    static constexpr const char* kFields[rec::kResultElements] = {
        "Parent",   "Name",      "NoColumns", "Result",   "ColName0", "ColData0", "ColName1",
        "ColData1", "ColName2",  "ColData2",  "ColName3", "ColData3", "ColName4", "ColData4",
        "ColName5", "ColData5",  "ColData6",  "ColName6", "ColData7", "ColName7", "ColData8",
        "ColName8", "ColData9",  "ColName9",  "ColData10", "ColName10"};
    bool ok = m_Results.AppendRecord() == 0;
    if (ok) {
        for (std::size_t i = 0; i < rec.size(); ++i) m_Results.SetString(m_Results.Field(kFields[i]), rec[i]);
        ok = Unlock(m_Results, __LINE__);
        if (!ok) DiscardAppended(m_Results);
    }
    if (!ok) {
        theGlobals.m_ErrorList.Add(ids::kResultsWriteFailed, "%s %d", kSource, __LINE__);
        ReportWriteFailure(ids::kResultsWriteFailed);
    }
    return ok;
}

std::string CTessaraDoc::SaveTest(CTestRecord& rec, const std::string& key)
{
    const TagHandle saved = m_Tests.GetSelectedTag();
    m_Tests.SelectTag(m_Tests.Tag(kTestsKeyNo));
    const FieldHandle keyField = m_Tests.Field("KeyNo");
    bool ok = true;
    bool isNew = false;
    std::string keepCreated;  // the Created date of a row that is overwritten in place
    bool overwrite = false;

    if (key.empty()) {
        const std::string fromTo = FromToKey(m_Tests, rec[rec::TestFrom], rec[rec::TestTo]);
        switch (CheckDuplicateTest(rec[rec::TestNESerialNo], fromTo, rec[rec::TestDate], rec[rec::TestTime])) {
        case 0:
            m_Tests.SelectTag(saved);
            return {};
        case -1:
            overwrite = true;
            break;
        default:
            ok = m_Tests.AppendRecord() == 0;
            isNew = ok;
            break;
        }
    } else {
        ok = m_Tests.SeekExact(key);
    }

    if (overwrite) {
        // The unfinished row keeps its KeyNo and Created date; its old measurements go first,
        // so that old and new rows never mix under one test.
        std::string rowKey, failure;
        m_Tests.GetString(rowKey, keyField);
        m_Tests.GetDateText(keepCreated, m_Tests.Field("Created"));
        ok = DeleteTestContents(rowKey, failure);
        if (ok) {
            m_Tests.SelectTag(m_Tests.Tag(kTestsKeyNo));
            ok = m_Tests.Seek(rowKey);
        } else {
            theGlobals.m_ErrorList.Add(ids::kTestWriteFailed, "%s: %s %d", failure.c_str(), kSource, __LINE__);
        }
    }

    std::string result;
    if (ok) {
        rec[rec::TestDateText] = DateToText(rec[rec::TestDate]);
        std::string today;
        TodayText(today);
        rec[rec::TestDateMod] = today;
        if (isNew) rec[rec::TestCreated] = today;
        if (overwrite) rec[rec::TestCreated] = keepCreated;
        m_Tests.PutRecord(rec);
        ok = Unlock(m_Tests, __LINE__);
        if (!ok && isNew) DiscardAppended(m_Tests);
        if (ok) m_Tests.GetString(result, keyField);
    }
    m_Tests.SelectTag(saved);
    if (!ok) {
        theGlobals.m_ErrorList.Add(ids::kTestWriteFailed, "%s %d", kSource, __LINE__);
        ReportWriteFailure(ids::kTestWriteFailed);
    }
    return result;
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
    m_Master.SelectTag(m_Master.Tag(kMasterName));
    if (!jobExists) return 1;

    std::string jobKey;
    if (!GetCurrentJobKey(jobKey)) return 1;

    const std::string wanted = UpperAsStored(m_Tests, fromTo);
    const TagHandle saved = m_Tests.GetSelectedTag();
    m_Tests.SelectTag(m_Tests.Tag(kTestsFromTo));
    int answer = 1;
    bool found = m_Tests.SetFilter("Parent", jobKey) == 0;
    if (found) {
        (void)m_Tests.First();
        found = m_Tests.Seek(wanted);
    }
    if (found) {
        const FieldHandle fFrom = m_Tests.Field("From"), fTo = m_Tests.Field("To"), fStatus = m_Tests.Field("Status"),
                          fTime = m_Tests.Field("TestTime"), fDate = m_Tests.Field("TestDate"),
                          fSerial = m_Tests.Field("NESerialNo");
        for (;;) {
            std::string from, to;
            m_Tests.GetString(from, fFrom);
            m_Tests.GetString(to, fTo);
            if (TrimRight(UpperAsStored(m_Tests, FromToKey(m_Tests, from, to))) != wanted) break;  // another cable run

            std::string status, time, date, serial;
            m_Tests.GetString(status, fStatus);
            std::erase(status, ' ');
            if (status.empty() || status == "E") {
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
            if (m_Tests.Skip(1) != 0) break;
        }
    }
    m_Tests.ClearFilter();
    m_Tests.SelectTag(saved);
    return answer;
}
