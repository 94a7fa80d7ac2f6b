// The job, test and customer dialogs as the user works them, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <optional>

#include "browse/ui/AddJobDialog.h"
#include "browse/ui/AddTestsDialog.h"
#include "browse/ui/CustomerDialog.h"
#include "core/ui/DialogTexts.h"
#include "seams/StringIds.h"
#include "support/DocumentFolder.h"

namespace {

// OK starts disabled even with preset labels; From decides alone, To and the notes enable.
TEST(AddTestsDialog, OkFollowsTheEdits)
{
    TestDialogData data{"Labels", "A1", "P1", ""};
    CAddTestsDialog dialog(theGlobals, data, nullptr);
    auto* from = dialog.findChild<QLineEdit*>("from");
    auto* to = dialog.findChild<QLineEdit*>("to");
    auto* notes = dialog.findChild<QPlainTextEdit*>("notes");
    struct Step {
        const char* what;
        std::function<void()> act;
        bool okEnabled;
    };
    const Step steps[] = {
        {"opened", [] {}, false},
        {"From emptied", [&] { from->clear(); }, false},
        {"To changed while From is empty", [&] { QTest::keyClicks(to, "2"); }, true},
        {"From typed", [&] { QTest::keyClicks(from, "B"); }, true},
        {"From emptied again", [&] { from->clear(); }, false},
        {"notes changed", [&] { QTest::keyClicks(notes, "x"); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(dialog.OkButton()->isEnabled(), step.okEnabled);
    }
    dialog.accept();
    EXPECT_EQ(dialog.Data().from, "");
    EXPECT_EQ(dialog.Data().to, "P12");
    EXPECT_EQ(dialog.Data().notes, "x");
}

// A note that cannot be read is shown as such, never as an empty note: the edit starts empty
// with the document's words in its place, and OK without typing hands back no note, which the
// document takes as "keep the stored one".
TEST(LabelDialogs, ANoteThatCannotBeReadIsShownAsSuch)
{
    TestDialogData testData{"Labels", "A1", "P1", ""};
    testData.unreadableNotes = "This note cannot be read";
    JobDialogData jobData;
    jobData.unreadableNotes = testData.unreadableNotes;
    CAddTestsDialog test(theGlobals, testData, nullptr);
    CAddJobDialog job(theGlobals, jobData, nullptr, nullptr);
    for (QDialog* dialog : {static_cast<QDialog*>(&test), static_cast<QDialog*>(&job)}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        auto* notes = dialog->findChild<QPlainTextEdit*>("notes");
        EXPECT_EQ(notes->toPlainText(), "");
        EXPECT_EQ(notes->placeholderText(), "This note cannot be read");
        dialog->accept();
    }
    EXPECT_EQ(test.Data().notes, "");
    EXPECT_EQ(job.Data().notes, "");
}

TEST(LabelDialogs, NamesAndLabelsTakeAtMost32Characters)
{
    const QString typed = QString(33, QChar('x'));
    CAddTestsDialog test(theGlobals, {}, nullptr);
    CAddJobDialog job(theGlobals, {}, nullptr, nullptr);
    for (QLineEdit* edit : {test.findChild<QLineEdit*>("from"), test.findChild<QLineEdit*>("to"),
                            job.findChild<QLineEdit*>("name")}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        QTest::keyClicks(edit, typed);
        EXPECT_EQ(edit->text().size(), 32);
    }
}

// The customer dialog's answer replaces the job's customer, "" (OK without a name) takes it
// away, and Cancel keeps the customer the job had.
TEST(AddJobDialog, CustomerButtonKeepsTheCustomerWhenTheCustomerDialogIsCancelled)
{
    struct Case {
        const char* name;
        std::optional<std::string> answer;  // nullopt: cancelled
        std::string customerAfter;
    };
    for (const Case& c : {Case{"Cancelled", std::nullopt, "0000004"}, Case{"NoCustomer", "", ""},
                          Case{"Chosen", "0000009", "0000009"}}) {
        SCOPED_TRACE(c.name);
        JobDialogData data;
        data.customerKey = "0000004";
        std::vector<std::string> asked;
        CAddJobDialog dialog(theGlobals, data, [&](const std::string& key) {
            asked.push_back(key);
            return c.answer;
        }, nullptr);
        dialog.findChild<QPushButton*>("customer")->click();
        dialog.accept();
        EXPECT_EQ(asked, std::vector<std::string>{"0000004"});
        EXPECT_EQ(dialog.Data().customerKey, c.customerAfter);
        EXPECT_EQ(dialog.Data().name, "");  // an empty name is accepted
    }
    JobDialogData data;
    data.hideCustomer = true;
    CAddJobDialog hidden(theGlobals, data, nullptr, nullptr);
    EXPECT_TRUE(hidden.findChild<QPushButton*>("customer")->isHidden());
}

// Types one character after another as a keyboard would, also characters outside Latin-1.
void Type(QWidget* widget, const QString& text)
{
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A limit counts the bytes the text takes in the table's code page: 16 kanji fill a 32-byte
// cp932 field, and so do 32 letters; the next character cannot be typed.
TEST(LabelDialogs, LimitsCountStoredBytesAndNeverSplitACharacter)
{
    struct Case {
        const char* name;
        CodePage cp;
        QString character;
        int fitting;
    };
    const Case cases[] = {
        {"Cp932Kanji", CodePage::Cp932, QString::fromUtf8("\xE6\x97\xA5"), 16},
        {"Cp932Letters", CodePage::Cp932, "x", 32},
        {"Cp1252Letters", CodePage::Cp1252, "x", 32},
        {"Cp1252Accented", CodePage::Cp1252, QString::fromUtf8("\xC3\xA9"), 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobDialogData jobData;
        jobData.codePage = c.cp;
        TestDialogData testData;
        testData.codePage = c.cp;
        CAddJobDialog job(theGlobals, jobData, nullptr, nullptr);
        CAddTestsDialog test(theGlobals, testData, nullptr);
        for (QLineEdit* edit : {job.findChild<QLineEdit*>("name"), test.findChild<QLineEdit*>("from"),
                                test.findChild<QLineEdit*>("to")}) {
            SCOPED_TRACE(edit->objectName().toStdString());
            Type(edit, c.character.repeated(c.fitting + 1));
            EXPECT_EQ(edit->text(), c.character.repeated(c.fitting));
        }
        job.accept();
        test.accept();
        EXPECT_EQ(job.Data().name, c.character.repeated(c.fitting).toStdString());
        EXPECT_EQ(test.Data().from, c.character.repeated(c.fitting).toStdString());
    }
}

const std::string kLodz = "\xC5\x81\xC3\xB3" "d\xC5\xBA";  // "Łódź": no Ł nor ź in cp1252

// A cp1252 folder cannot store "Łódź": the dialog says which characters and in which field, by
// the name its label gives it, and stays open with every edit in it, instead of storing "?ód?".
TEST(LabelDialogs, TextTheCodePageCannotHoldIsRefusedNamingTheFieldAndTheCharacters)
{
    FakeStringSource strings;
    strings.texts[ids::kFieldsNotStorable] = "cannot store:\n%1";
    strings.texts[ids::kFieldNotStorable] = "%1=%2";
    FakeUserInterface ui;
    ScopedGlobals globals({.strings = &strings, .userInterface = &ui});

    CAddJobDialog job(theGlobals, {}, nullptr, nullptr);
    job.findChild<QLineEdit*>("name")->setText(QString::fromStdString(kLodz));
    job.accept();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "cannot store:\nJob name=\"\xC5\x81\" \"\xC5\xBA\"");
    EXPECT_EQ(job.result(), QDialog::Rejected) << "still open";
    EXPECT_EQ(job.Data().name, "");

    CAddTestsDialog test(theGlobals, {}, nullptr);
    QTest::keyClicks(test.findChild<QLineEdit*>("from"), "A1");
    test.findChild<QLineEdit*>("to")->setText(QString::fromStdString(kLodz));
    test.findChild<QPlainTextEdit*>("notes")->setPlainText(QString::fromUtf8("\xC5\xBC"));
    test.accept();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "cannot store:\nTo=\"\xC5\x81\" \"\xC5\xBA\"\nNotes=\"\xC5\xBC\"");
    EXPECT_EQ(test.result(), QDialog::Rejected) << "still open";
    // Corrected, OK takes every edit, the From typed before the refusal too.
    test.findChild<QLineEdit*>("to")->setText("Lodz");
    test.findChild<QPlainTextEdit*>("notes")->setPlainText("z");
    test.accept();
    EXPECT_EQ(test.result(), QDialog::Accepted);
    EXPECT_EQ(test.Data().from, "A1");
    EXPECT_EQ(test.Data().to, "Lodz");

    // Kanji are refused in a cp1252 folder, but a cp932 folder stores them.
    JobDialogData japanese;
    japanese.codePage = CodePage::Cp932;
    CAddJobDialog kanji(theGlobals, japanese, nullptr, nullptr);
    kanji.findChild<QLineEdit*>("name")->setText(QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC"));
    kanji.accept();
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(kanji.Data().name, "\xE6\x97\xA5\xE6\x9C\xAC");
}

// A label names its field as the user reads it, in every language's way of marking the
// mnemonic and ending the label.
TEST(LabelDialogs, AFieldIsNamedByItsLabelWithoutMnemonicOrColon)
{
    const struct {
        const char* label;
        const char* name;
    } cases[] = {{"&From:", "From"},       {"&Nom du projet :", "Nom du projet"},
                 {"始点(&F):", "始点"},    {"R&&D notes...", "R&D notes"},
                 {"N&otes", "Notes"}};
    for (const auto& c : cases) EXPECT_EQ(FieldName(QString::fromUtf8(c.label)).toStdString(), c.name) << c.label;
}

// No note can hold the memo end mark 0x1A, and no label may carry it: pasted into the notes of
// either dialog or into a label it is taken out at once, the user is told why, the typing goes
// on where it was, and OK takes the rest of the text whole, with every other edit of the dialog.
TEST(LabelDialogs, TheMemoEndMarkIsTakenOutOfPastedNotesAndLabelsWithTheReasonAndNoEditIsLost)
{
    FakeStringSource strings;
    strings.texts[ids::kMemoEndRemoved] = "no 0x1A in notes";
    strings.texts[ids::kLabelEndRemoved] = "no 0x1A in labels";
    FakeUserInterface ui;
    ScopedGlobals globals({.strings = &strings, .userInterface = &ui});
    const QString pasted = QString::fromUtf8(" pas\x1Ated\x1A");
    struct Case {
        const char* edit;
        bool jobDialog;
        const char* told;
    };
    for (const Case& c : {Case{"notes", true, "no 0x1A in notes"}, Case{"notes", false, "no 0x1A in notes"},
                          Case{"from", false, "no 0x1A in labels"}, Case{"to", false, "no 0x1A in labels"}}) {
        SCOPED_TRACE(std::string(c.jobDialog ? "job " : "test ") + c.edit);
        ui.messages.clear();
        CAddJobDialog job(theGlobals, {}, nullptr, nullptr);
        CAddTestsDialog test(theGlobals, {"Labels", "A1", "P1", ""}, nullptr);
        QDialog& dialog = c.jobDialog ? static_cast<QDialog&>(job) : test;
        // An edit of another label made before, which must survive.
        const bool intoTo = c.edit == std::string("to");
        if (!c.jobDialog) QTest::keyClicks(test.findChild<QLineEdit*>(intoTo ? "from" : "to"), "2");
        QApplication::clipboard()->setText(pasted);
        QString text;
        if (auto* notes = dialog.findChild<QPlainTextEdit*>(c.edit)) {
            notes->setPlainText("line one");
            notes->moveCursor(QTextCursor::End);
            notes->paste();
            notes->insertPlainText("!");
            text = notes->toPlainText();
        } else {
            auto* label = dialog.findChild<QLineEdit*>(c.edit);
            ASSERT_NE(label, nullptr);
            label->setText("line one");
            label->end(false);
            label->paste();
            QTest::keyClicks(label, "!");
            text = label->text();
        }
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.told);
        EXPECT_EQ(text.toStdString(), "line one pasted!") << "typing goes on where it was";
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        if (c.jobDialog) {
            EXPECT_EQ(job.Data().notes, "line one pasted!");
            continue;
        }
        const std::string& edited = intoTo ? test.Data().to : c.edit == std::string("from") ? test.Data().from : test.Data().notes;
        EXPECT_EQ(edited, "line one pasted!");
        EXPECT_EQ(intoTo ? test.Data().from : test.Data().to, intoTo ? "A12" : "P12");
    }
}

class CustomerDialogTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        for (const char* name : {"Bolt", "Acme"}) {
            CCustomerRecord c{};
            c[rec::CusName] = name;
            c[rec::CusPhone] = std::string(name) + " phone";
            c[rec::CusEmail] = "<b>" + std::string(name) + "</b>";
            doc.Jobs().SaveCustomer(c, "");
        }
    }
    std::vector<std::string> Phones()
    {
        std::vector<std::string> out;
        for (const DumpedRow& row : LiveRows("Customer")) out.push_back(row.fields.at("Phone"));
        return out;
    }
};

TEST_F(CustomerDialogTest, PresetShowsItsFieldsAndAPickFromTheListStoresNothing)
{
    CCustomerDialog dialog({"Customer", "0000001"}, doc, nullptr);
    QComboBox* names = dialog.NameBox();
    ASSERT_EQ(names->count(), 2);
    EXPECT_EQ(names->itemText(0), "Acme");
    EXPECT_EQ(names->currentText(), "Bolt");
    EXPECT_EQ(dialog.FieldEdit(rec::CusPhone)->text(), "Bolt phone");
    EXPECT_EQ(dialog.FieldEdit(rec::CusEmail)->text(), "<b>Bolt</b>");

    // Chosen in the list as the user does; then an edit of the phone that the pick replaces.
    QTest::keyClicks(dialog.FieldEdit(rec::CusPhone), " typed");
    names->setCurrentIndex(0);
    emit names->activated(0);
    EXPECT_EQ(dialog.FieldEdit(rec::CusPhone)->text(), "Acme phone");
    dialog.accept();
    EXPECT_EQ(dialog.Key(), "0000002");
    EXPECT_EQ(Phones(), (std::vector<std::string>{"Bolt phone", "Acme phone"}));
}

TEST_F(CustomerDialogTest, TypedNewNameClearsTheFieldsAndOkAppendsIt)
{
    CCustomerDialog dialog({"New Customer", ""}, doc, nullptr);
    EXPECT_EQ(dialog.NameBox()->currentText(), "");
    QTest::keyClicks(dialog.NameBox()->lineEdit(), "Acme");
    EXPECT_EQ(dialog.FieldEdit(rec::CusPhone)->text(), "Acme phone");
    QTest::keyClicks(dialog.NameBox()->lineEdit(), "2");
    EXPECT_EQ(dialog.FieldEdit(rec::CusPhone)->text(), "");
    QTest::keyClicks(dialog.FieldEdit(rec::CusPhone), "0100");
    dialog.accept();
    EXPECT_EQ(dialog.Key(), "0000003");
    EXPECT_EQ(Phones(), (std::vector<std::string>{"Bolt phone", "Acme phone", "0100"}));
}

// Names match whole: typing the beginning of a stored name neither completes it nor shows
// that customer, and OK stores the typed name as a new customer.
TEST_F(CustomerDialogTest, TheBeginningOfAStoredNameIsANewName)
{
    CCustomerDialog dialog({"New Customer", ""}, doc, nullptr);
    QTest::keyClicks(dialog.NameBox()->lineEdit(), "Bo");
    EXPECT_EQ(dialog.NameBox()->currentText(), "Bo");
    EXPECT_EQ(dialog.FieldEdit(rec::CusPhone)->text(), "");
    dialog.accept();
    EXPECT_EQ(dialog.Key(), "0000003");
    EXPECT_EQ(LiveRows("Customer").back().fields.at("Name"), "Bo");
}

// The customer dialog's fields take as many bytes as their Customer fields in the folder's
// code page: 32 for the name, the addresses, contact and e-mail, 24 for phone and fax.
TEST(CustomerDialogLimits, CountStoredBytesInACp932Folder)
{
    DocumentFolder folder(CodePage::Cp932);
    CCustomerDialog dialog({"New Customer", ""}, folder.doc, nullptr);
    const QString kanji = QString::fromUtf8("\xE6\x97\xA5");
    Type(dialog.NameBox()->lineEdit(), kanji.repeated(17));
    EXPECT_EQ(dialog.NameBox()->currentText(), kanji.repeated(16));
    for (std::size_t element : {rec::CusAddress0, rec::CusAddress5, rec::CusContact, rec::CusEmail}) {
        Type(dialog.FieldEdit(element), kanji.repeated(17));
        EXPECT_EQ(dialog.FieldEdit(element)->text(), kanji.repeated(16)) << element;
    }
    for (std::size_t element : {rec::CusPhone, rec::CusFax}) {
        Type(dialog.FieldEdit(element), kanji.repeated(13));
        EXPECT_EQ(dialog.FieldEdit(element)->text(), kanji.repeated(12)) << element;
    }
    dialog.accept();
    ASSERT_EQ(folder.LiveRows("Customer").size(), 1u);
    EXPECT_EQ(folder.LiveRows("Customer")[0].fields.at("Name"), kanji.repeated(16).toStdString()) << "read back whole";
}

// The refusal names each field by its label, an address line by the address's.
TEST_F(CustomerDialogTest, TextTheCodePageCannotHoldIsRefusedNamingTheFieldsAndNothingIsWritten)
{
    strings.texts[ids::kFieldsNotStorable] = "cannot store:\n%1";
    strings.texts[ids::kFieldNotStorable] = "%1=%2";
    CCustomerDialog dialog({"New Customer", ""}, doc, nullptr);
    QTest::keyClicks(dialog.NameBox()->lineEdit(), "Site ");
    dialog.NameBox()->lineEdit()->insert(QString::fromStdString(kLodz));
    dialog.FieldEdit(rec::CusAddress2)->setText(QString::fromUtf8("\xC5\xBC"));
    dialog.accept();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "cannot store:\nName=\"\xC5\x81\" \"\xC5\xBA\"\nAddress=\"\xC5\xBC\"");
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "still open";
    EXPECT_EQ(LiveRows("Customer").size(), 2u);
}

}  // namespace
