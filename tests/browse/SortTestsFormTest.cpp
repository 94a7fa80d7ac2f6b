// The sort dialog's rules: what each key box offers and selects when the dialog opens and as
// the user picks, and the keys OK makes of the boxes' texts.
#include <gtest/gtest.h>

#include "browse/SortTestsForm.h"

namespace {

const std::vector<std::string> kNames = {"-", "Result", "From", "To", "Length", "Cable", "Type", "Date", "Time"};

// A box as "items|selected text", "off" when not in use.
std::string Show(const SortKeyBox& box)
{
    if (!box.enabled) return box.items.empty() ? "off" : "off but filled";
    std::string out;
    for (const std::string& item : box.items) out += (out.empty() ? "" : ",") + item;
    return out + "|" + box.Text();
}

const char* const kAll = "-,Result,From,To,Length,Cable,Type,Date,Time";

TEST(SortTestsForm, OpeningFillsTheBoxesForThePreset)
{
    struct Case {
        const char* name;
        SortChoice preset;
        std::string first, second, third;
    };
    const Case cases[] = {
        {"NoKey", {0, 3, 2}, std::string(kAll) + "|-", "off", "off"},
        {"OneKey", {5, 0, 0}, std::string(kAll) + "|Cable", "-,Result,From,To,Length,Type,Date,Time|-", "off"},
        {"ThreeKeys", {3, 2, 8}, std::string(kAll) + "|To", "-,Result,From,Length,Cable,Type,Date,Time|From",
         "-,Result,Length,Cable,Type,Date,Time|Time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSortTestsForm form(kNames);
        form.Open(c.preset);
        EXPECT_EQ(Show(form.Box(0)), c.first);
        EXPECT_EQ(Show(form.Box(1)), c.second);
        EXPECT_EQ(Show(form.Box(2)), c.third);
    }
}

TEST(SortTestsForm, PicksFollowThroughTheLaterBoxes)
{
    CSortTestsForm form(kNames);
    form.Open({3, 2, 8});  // To, From, Time

    form.Select(0, 2);  // From
    EXPECT_EQ(Show(form.Box(1)), "-,Result,To,Length,Cable,Type,Date,Time|-") << "its From is taken now";
    EXPECT_EQ(Show(form.Box(2)), "off") << "the second box holds no key";

    form.Select(1, 2);  // To
    EXPECT_EQ(Show(form.Box(2)), "-,Result,Length,Cable,Type,Date,Time|-");
    form.Select(2, 6);  // Time
    form.Select(0, 1);  // Result: To and Time stay where they are
    EXPECT_EQ(Show(form.Box(1)), "-,From,To,Length,Cable,Type,Date,Time|To");
    EXPECT_EQ(Show(form.Box(2)), "-,From,Length,Cable,Type,Date,Time|Time");
    EXPECT_EQ(form.Result(1), (SortChoice{1, 3, 8, 1}));

    form.Select(0, 0);  // no key: the rest go out of use
    EXPECT_EQ(Show(form.Box(1)), "off");
    EXPECT_EQ(Show(form.Box(2)), "off");
    EXPECT_EQ(form.Result(0), (SortChoice{}));
}

TEST(SortTestsForm, OkMapsTextsToTheFirstKeyOfThatName)
{
    // A language that names two keys alike: the text stands for the first.
    std::vector<std::string> names = kNames;
    names[7] = "Time";
    CSortTestsForm form(names);
    form.Open({8, 0, 0});
    EXPECT_EQ(form.Box(0).Text(), "Time");
    EXPECT_EQ(form.Result(0).key1, 7);
    EXPECT_EQ(Show(form.Box(1)), "-,Result,From,To,Length,Cable,Type|-") << "both go with the text";
}

}  // namespace
