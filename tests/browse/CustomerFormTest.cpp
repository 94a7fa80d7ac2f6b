// The customer dialog's decisions on a real database folder: which names it lists, when OK
// stores the fields on screen, and which customer it answers.
#include <gtest/gtest.h>

#include <functional>

#include "browse/CustomerForm.h"
#include "support/DocumentFolder.h"

namespace {

class CustomerFormTest : public DocumentTest {
protected:
    std::string Store(const std::string& name, const std::string& phone)
    {
        CCustomerRecord c{};
        c[rec::CusName] = name;
        c[rec::CusPhone] = phone;
        c[rec::CusAddress0] = "1 " + name + " Road";
        return doc.Jobs().SaveCustomer(c, "");
    }
    static CCustomerRecord Screen(const std::string& phone)
    {
        CCustomerRecord c{};
        c[rec::CusPhone] = phone;
        return c;
    }
    // Name and Phone of each live Customer row.
    std::vector<std::string> Customers()
    {
        std::vector<std::string> out;
        for (const DumpedRow& row : LiveRows("Customer"))
            out.push_back(row.fields.at("KeyNo") + " " + row.fields.at("Name") + " " + row.fields.at("Phone"));
        return out;
    }
    void SetUp() override
    {
        DocumentTest::SetUp();
        acme = Store("Acme", "111");
        acmeCorp = Store("Acme Corp", "222");
        ASSERT_EQ(Store("Bolt", "333"), "0000003");
    }
    std::string acme, acmeCorp;
};

TEST_F(CustomerFormTest, ListsNamesInNameOrderAndShowsThePresetCustomer)
{
    Store("Able", "000");
    CCustomerForm form(doc);
    int preset = -2;
    EXPECT_EQ(form.Open(acmeCorp, preset), (std::vector<std::string>{"Able", "Acme", "Acme Corp", "Bolt"}));
    EXPECT_EQ(preset, 2);
    EXPECT_EQ(form.Fields()[rec::CusPhone], "222");
    EXPECT_EQ(form.Fields()[rec::CusAddress0], "1 Acme Corp Road");
    EXPECT_TRUE(form.IsChanged());  // the opening fill counts as a change

    CCustomerForm none(doc);
    none.Open("", preset);
    EXPECT_EQ(preset, -1);
    EXPECT_FALSE(none.IsChanged());
}

// What the user does after opening, then OK with the name and phone on screen.
struct OkCase {
    const char* name;
    std::string preset;
    std::function<void(CCustomerForm&)> act;
    std::string okName;
    std::string okPhone;
    std::string answer;
    std::vector<std::string> added;  // Customer rows after the fixture's three
    std::string acmePhone = "111";   // Acme's phone afterwards
};

class CustomerFormOk : public CustomerFormTest, public testing::WithParamInterface<OkCase> {};

TEST_P(CustomerFormOk, StoresOnlyFieldsThatAreNotAStoredCustomers)
{
    const OkCase& c = GetParam();
    CCustomerForm form(doc);
    int preset = 0;
    form.Open(c.preset, preset);
    c.act(form);
    EXPECT_EQ(form.OnOK(c.okName, Screen(c.okPhone)), c.answer);
    std::vector<std::string> expected = {"0000001 Acme " + c.acmePhone, "0000002 Acme Corp 222", "0000003 Bolt 333"};
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(Customers(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CustomerFormOk,
    testing::Values(
        // The opening fill counts as a change: the preset customer is written again.
        OkCase{"PresetAndOkAtOnceStoresItAgain", "0000001", [](CCustomerForm&) {}, "Acme", "777", "0000001", {},
               "777"},
        OkCase{"PickedFromTheListStoresNothing", "", [](CCustomerForm& f) { EXPECT_TRUE(f.FindCustomer("Acme")); },
               "Acme", "999", "0000001", {}},
        OkCase{"PickedThenEditedUpdatesThatCustomer", "",
               [](CCustomerForm& f) {
                   f.FindCustomer("Acme");
                   f.OnFieldChange();
               },
               "Acme", "999", "0000001", {}, "999"},
        OkCase{"BeginningOfALongerNameIsANewCustomer", "",
               [](CCustomerForm& f) { EXPECT_FALSE(f.FindCustomer("Acme C")); }, "Acme C", "444", "0000004",
               {"0000004 Acme C 444"}},
        OkCase{"BlanksAroundATypedNameStillFindTheCustomer", "",
               [](CCustomerForm& f) { EXPECT_TRUE(f.FindCustomer(" Bolt ")); }, " Bolt ", "333", "0000003", {}},
        OkCase{"BlanksAroundANewNameAreNotStored", "", [](CCustomerForm& f) { f.FindCustomer("Zed "); }, "Zed ",
               "555", "0000004", {"0000004 Zed 555"}},
        OkCase{"OkAtOnceWithoutPresetIsNoCustomer", "", [](CCustomerForm&) {}, "", "", "", {}},
        // A name typed and deleted again leaves the fields to store, but without a name
        // nothing is stored: a nameless customer would refuse every new one.
        OkCase{"NameTypedThenDeletedStoresNothing", "",
               [](CCustomerForm& f) {
                   f.FindCustomer("Zed");
                   f.OnFieldChange();
                   f.FindCustomer("");
               },
               "  ", "555", "", {}},
        OkCase{"PresetCustomerWithItsNameDeletedIsNoCustomer", "0000001",
               [](CCustomerForm& f) { EXPECT_FALSE(f.FindCustomer("")); }, "", "111", "", {}}),
    [](const testing::TestParamInfo<OkCase>& info) { return std::string(info.param.name); });

TEST_F(CustomerFormTest, FindingShowsTheCustomerOrClearsTheFields)
{
    CCustomerForm form(doc);
    int preset = 0;
    form.Open("", preset);
    EXPECT_TRUE(form.FindCustomer("Acme Corp"));
    EXPECT_EQ(form.Fields()[rec::CusPhone], "222");
    EXPECT_FALSE(form.IsChanged());
    EXPECT_FALSE(form.FindCustomer("acme"));  // names match with their case
    EXPECT_EQ(form.Fields()[rec::CusPhone], "");
    EXPECT_EQ(form.Fields()[rec::CusAddress0], "");
    EXPECT_TRUE(form.IsChanged());
}

}  // namespace
