#include "KorvStore.h"

#include "browse/DocumentJobWindow.h"
#include "browse/GridLoader.h"
#include "browse/GridRowSet.h"
#include "database/ProgramGlobals.h"
#include "database/TableFactory.h"
#include "seams/StringIds.h"

std::string CKorvStore::CStrings::String(std::uint32_t id) const
{
    return id == ids::kLengthSubTest ? "Length" : std::string();  // GetTestLength looks for it
}

CKorvStore::CKorvStore()
{
    theGlobals.m_pStrings = &m_strings;
    m_doc.m_pTreePane = &m_tree;
}

CKorvStore::~CKorvStore()
{
    if (m_doc.m_bTablesOpen) Close();
    theGlobals.m_pStrings = nullptr;
}

bool CKorvStore::Create(const std::string& folder) { return CreateEmptyTables(folder) == 0; }

bool CKorvStore::Open(const std::string& folder)
{
    theGlobals.m_DatabaseFolder = folder;
    if (!m_doc.OpenTables()) return false;
    // The tree the upload works in: the jobs as the job window shows them.
    UMaster& master = m_doc.GetMasterTable();
    const TagHandle saved = master.GetSelectedTag();
    master.SelectTag(master.Tag(std::size_t{0}));
    for (StringId rc = master.First(); rc == 0; rc = master.Skip(1)) {
        std::string key, parent, name;
        master.GetString(key, master.Field("KeyNo"));
        master.GetString(parent, master.Field("Parent"));
        master.GetString(name, master.Field("Name"));
        TreeNode parentNode = nullptr;
        m_tree.FindNodeByKey(parentNode, parent);
        m_tree.Add(key, name, parentNode);
    }
    master.SelectTag(saved);
    return true;
}

bool CKorvStore::Close() { return m_doc.CloseTables(); }

std::string CKorvStore::AddJob(const std::string& name, const std::string& parentKey)
{
    CMasterRecord job{};
    job[rec::MasParent] = "0000000";
    job[rec::MasType] = "R";
    if (!parentKey.empty()) {
        job[rec::MasParent] = parentKey;
        job[rec::MasType] = "C";
    }
    job[rec::MasName] = name;
    const std::string key = m_doc.SaveJob(job, "");
    TreeNode parentNode = nullptr;
    if (!parentKey.empty()) m_tree.FindNodeByKey(parentNode, parentKey);
    m_tree.Add(key, name, parentNode);
    return key;
}

void CKorvStore::Receive(const std::string& jobKey)
{
    TreeNode node = nullptr;
    if (m_tree.FindNodeByKey(node, jobKey)) m_tree.SetCurrentNode(node);
    m_doc.SetUploadJob(jobKey, "Job");
}

std::string CKorvStore::CableKey(CCableRecord& cable)
{
    UCable& t = m_doc.GetCableTable();
    const TagHandle saved = t.GetSelectedTag();
    t.SelectTag(t.Tag(1));
    std::string key;
    if (t.Seek(cable[rec::CabName])) {
        for (;;) {
            std::string name;
            t.GetString(name, t.Field("Name"));
            if (name != cable[rec::CabName]) break;
            if (t.CompareRecord(cable)) {
                t.GetString(key, t.Field("KeyNo"));
                break;
            }
            if (t.Skip(1) != 0) break;
        }
    }
    t.SelectTag(saved);
    return key.empty() ? m_doc.SaveCable(cable, "") : key;
}

std::string CKorvStore::Store(UploadTest& u, bool flush)
{
    u.test[rec::TestCableKey] = CableKey(u.cable);
    const std::string key = m_doc.SaveTest(u.test, "");
    if (key.empty()) return key;
    u.wiremap[rec::WireParent] = key;
    m_doc.AddWiremap(u.wiremap);
    for (std::size_t s = 0; s < u.subTests.size(); ++s) {
        u.subTests[s][rec::SubParent] = key;
        const std::string subKey = m_doc.SaveSubTest(u.subTests[s], "");
        for (CResultRecord& r : u.results[s]) {
            r[rec::ResParent] = subKey;
            m_doc.AddResults(r);
        }
    }
    if (flush && !m_doc.FlushTables()) return {};
    return key;
}

int CKorvStore::ListJob(const std::string& jobKey)
{
    const int count = m_doc.CountJobTests(jobKey);
    CDocumentJobWindow window(m_doc, nullptr);
    CGridRowSet rows;
    const int loaded = LoadGridRows(window, jobKey, 2, rows, nullptr);
    return loaded == count ? loaded : -loaded;
}
