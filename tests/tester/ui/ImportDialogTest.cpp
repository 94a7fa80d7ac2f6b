// The import dialog and command, offscreen, over a real database folder: when OK is allowed,
// what Browse and OK hand on, and the command run from the folder to the chosen job.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "core/ui/JobTreeCtrl.h"
#include "database/ProgramGlobals.h"
#include "support/DocumentFolder.h"
#include "support/TestSupport.h"
#include "tester/DocumentUploadTarget.h"
#include "tester/ImportCommand.h"
#include "tester/torvik/TorVikPro.h"
#include "tester/ui/ImportDialogs.h"
#include "tester/ui/ImportVKDADlg.h"

namespace {

// A picker double: PickJob always declines, while PickFolder records the start folder it was
// handed and answers with whatever answer holds, so an empty answer plays a cancelled picker.
class ScriptedPickers : public IPickers {
public:
    std::optional<JobChoice> PickJob(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> PickFolder(const std::string&, const std::string& start) override
    {
        startedAt = start;
        return answer;
    }
    std::optional<std::string> answer;
    std::string startedAt;
};

// Walks every item of the tree and makes current the one whose UserRole data equals key; if
// several match the last one wins, and if none does the current item is left as it was.
void Select(CJobTreeCtrl* tree, const std::string& key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString().toStdString() == key) tree->setCurrentItem(*it);
}

// Each test starts with a job named "Building" directly under the root, and its key is kept in
// building for selecting and checking.
class ImportDialog : public DocumentTest {
protected:
    void SetUp() override { building = MakeJob("Building", rootKey); }
    ScriptedPickers pickers;
    std::string building;
};

TEST_F(ImportDialog, OkOnlyWithAJobAndHandsOnTheFolderAndTheJobsKey)
{
    // No job is selected when the dialog opens, so OK stays disabled until Select picks one below.
    CImportVKDADlg dialog(doc, &pickers, nullptr);
    dialog.SetFolder("/start");
    EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "no job selected yet";

    // Browse hands the picker the folder now in the field as its start, then takes the picker's
    // answer as the new folder.
    pickers.answer = "/records";
    dialog.BrowseButton()->click();
    EXPECT_EQ(pickers.startedAt, "/start");
    EXPECT_EQ(dialog.GetFolder(), "/records");
    // With no answer PickFolder returns nullopt, which is how a cancel reaches the dialog.
    pickers.answer.reset();
    dialog.BrowseButton()->click();
    EXPECT_EQ(dialog.GetFolder(), "/records") << "a cancelled picker leaves the folder";

    // Selecting a job is what enables OK; GetJob and GetJobName then report that job.
    Select(dialog.JobTree(), building);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetJob().key, building);
    EXPECT_EQ(dialog.GetJobName(), "Building");
}

// Run as a user, the labels showed their "&" as it stands: a label's Alt letter needs a buddy.
TEST_F(ImportDialog, EachLabelsAltLetterLeadsToItsControl)
{
    CImportVKDADlg dialog(doc, &pickers, nullptr);
    std::vector<std::string> buddies;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text().contains('&')) buddies.push_back(label->buddy() ? label->buddy()->objectName().toStdString() : "none");
    EXPECT_EQ(buddies, (std::vector<std::string>{"folder", "jobTree"}));
}

// The command as the job window runs it: the dialog preset with the current folder, answered
// as a user would, then the import into the chosen job.
TEST_F(ImportDialog, CommandImportsTheChosenFolderIntoTheChosenJob)
{
    // A temporary folder holding one record file, so the import has something to read.
    TempFolder records;
    {
        // Binary mode writes the \r\n line ends exactly as given on every platform.
        std::ofstream out(records.Path("a.KV"), std::ios::binary);
        out << "Torvik Pro Record\r\n\"\",\"A1\",\"B1\",\"8/18/2005 10:15\",\"W\",\"Ann\",\"\",\"ACME\"\r\n"
               "DRAVONE TORVIK PRO (V2.1, 2003) [TP9]\r\n\r\n\r\n\r\n"
               "CAT5E,(12,36,45,78),X,0.69,90.0,20,9.38,1,100,Channel,24.0,Basic Link,30.1,6.1,85,115,X,X,555,10.0\r\n"
               "PASS,X\r\nPASS,12345678S,12345678S\r\n";
    }
    // The factory lambda builds a CTorVikPro that writes into this same upload target.
    CDocumentUploadTarget target(doc);
    CImportDialogs dialogs(doc, &pickers, LanguageFileSource(), nullptr);
    CImportCommand command(theGlobals, doc, target, dialogs, nullptr,
                           [&]() -> std::unique_ptr<CInstrument> {
                               return std::make_unique<CTorVikPro>(theGlobals, &target, nullptr, nullptr);
                           },
                           nullptr);
    std::string preset;
    int shown = 0;
    // The timer ticks every 10 ms, and its ticks are handled while OnImport's modal dialog runs; a
    // tick only acts when the active modal widget is the import dialog, then counts the showing,
    // keeps the preset folder, points the dialog at the records folder, picks the job and clicks
    // OK.
    QTimer script;
    script.setInterval(10);
    QObject::connect(&script, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CImportVKDADlg*>(QApplication::activeModalWidget());
        if (!dialog) return;
        ++shown;
        preset = dialog->GetFolder();
        dialog->SetFolder(records.Path());
        Select(dialog->JobTree(), building);
        dialog->OkButton()->click();
    });
    script.start();

    // With the wastebasket current, OnImport shows no dialog, so shown stays 0.
    tree.SetCurrentNode(tree.FindNodeByKey(wasteKey));
    command.OnImport();
    EXPECT_EQ(shown, 0) << "nothing is imported into the wastebasket";

    // With the root current, the dialog is shown once and its preset folder is the process's
    // current directory.
    tree.SetCurrentNode(tree.FindNodeByKey(rootKey));
    command.OnImport();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(preset, std::filesystem::current_path().string());
    // One test lands in the chosen job, taking "A1" from the record's second quoted field, and the
    // upload job key is left at that job.
    const std::vector<CTestRecord> tests = TestsOf(building);
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(tests[0][rec::TestFrom], "A1");
    EXPECT_EQ(doc.Upload().GetUploadJobKey(), building);
}

}  // namespace
