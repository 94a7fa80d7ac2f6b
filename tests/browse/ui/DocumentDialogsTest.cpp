// The job, test and customer dialogs as the user works them, offscreen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "browse/ui/AddJobDialog.h"
#include "browse/ui/AddTestsDialog.h"
#include "browse/ui/CustomerDialog.h"
#include "support/DocumentFolder.h"

namespace {

// OK starts disabled even with preset labels; From decides alone, To and the notes enable.
TEST(AddTestsDialog, OkFollowsTheEdits)
{
    TestDialogData data{"Labels", "A1", "P1", ""};
    CAddTestsDialog dialog(data, nullptr);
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

TEST(LabelDialogs, NamesAndLabelsTakeAtMost32Characters)
{
    const QString typed = QString(33, QChar('x'));
    CAddTestsDialog test({}, nullptr);
    CAddJobDialog job({}, nullptr, nullptr);
    for (QLineEdit* edit : {test.findChild<QLineEdit*>("from"), test.findChild<QLineEdit*>("to"),
                            job.findChild<QLineEdit*>("name")}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        QTest::keyClicks(edit, typed);
        EXPECT_EQ(edit->text().size(), 32);
    }
}

TEST(AddJobDialog, CustomerButtonTakesTheCustomerDialogsAnswer)
{
    JobDialogData data;
    data.customerKey = "0000004";
    std::vector<std::string> asked;
    CAddJobDialog dialog(data, [&](const std::string& key) {
        asked.push_back(key);
        return std::string();  // the customer dialog was cancelled
    }, nullptr);
    dialog.findChild<QPushButton*>("customer")->click();
    dialog.accept();
    EXPECT_EQ(asked, std::vector<std::string>{"0000004"});
    EXPECT_EQ(dialog.Data().customerKey, "");
    EXPECT_EQ(dialog.Data().name, "");  // an empty name is accepted

    data.hideCustomer = true;
    CAddJobDialog hidden(data, nullptr, nullptr);
    EXPECT_TRUE(hidden.findChild<QPushButton*>("customer")->isHidden());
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
            doc.SaveCustomer(c, "");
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

}  // namespace
