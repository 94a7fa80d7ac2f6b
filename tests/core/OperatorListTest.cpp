/*
 * Checks that COperatorList reads operator names from an ini profile's Operators section as keys
 * O0, O1 and so on, and writes them back when it is destroyed. Add and Remove compare names
 * without regard to letter case. Names are read one at a time with GetFirst then GetNext, and a
 * new GetFirst is refused until the running one has ended.
 */
#include "core/OperatorList.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/IniProfile.h"

namespace {

// Runs the enumeration to its end, so a later GetFirst can start again.
std::vector<std::string> Enumerate(COperatorList& list)
{
    std::vector<std::string> names;
    for (std::string name = list.GetFirst(); !name.empty(); name = list.GetNext()) names.push_back(name);
    return names;
}

TEST(OperatorList, LoadsUpToFirstMissingValue)
{
    // O2 is missing, so loading stops there and O3 is never read.
    CIniProfile profile = CIniProfile::Parse("[operators]\nO0=alpha\nO1=beta\nO3=delta\n");
    COperatorList list(profile);
    EXPECT_EQ(Enumerate(list), (std::vector<std::string>{"alpha", "beta"}));
}

TEST(OperatorList, AddAndRemoveIgnoreCaseAndSurviveARestart)
{
    CIniProfile profile = CIniProfile::Parse("[Operators]\nO0=alpha\nO1=beta\n");
    {
        COperatorList list(profile);
        list.Add("ALPHA");
        list.Add("");
        list.Add("gamma");
        EXPECT_EQ(Enumerate(list), (std::vector<std::string>{"alpha", "beta", "gamma"}));
        list.Remove("BETA");
        list.Remove("nobody");
    }
    // Saved keys are renumbered without gaps: gamma moves from O2 into removed beta's O1.
    EXPECT_EQ(profile.ToText(), "[Operators]\nO0=alpha\nO1=gamma\n");
    COperatorList again(profile);
    EXPECT_EQ(Enumerate(again), (std::vector<std::string>{"alpha", "gamma"}));
}

TEST(OperatorList, EmptyNameEndsEnumerationAndSaveDropsItAndAllAfter)
{
    CIniProfile profile = CIniProfile::Parse("[Operators]\nO0=alpha\nO1=\nO2=gamma\nO7=stale\n");
    {
        COperatorList list(profile);
        // Three are loaded, the empty O1 among them, and the empty one still ends enumeration.
        EXPECT_EQ(list.GetCount(), 3);
        EXPECT_EQ(Enumerate(list), (std::vector<std::string>{"alpha"}));
    }
    EXPECT_EQ(profile.ToText(), "[Operators]\nO0=alpha\n");
}

TEST(OperatorList, GetFirstRefusesWhileRunningAndOnEmptyList)
{
    CIniProfile profile;
    COperatorList list(profile);
    EXPECT_EQ(list.GetFirst(), "");
    EXPECT_EQ(list.GetNext(), "");  // no enumeration was left running
    list.Add("alpha");
    list.Add("beta");
    EXPECT_EQ(list.GetFirst(), "alpha");
    // Refused while one runs, and the running enumeration goes on from where it was.
    EXPECT_EQ(list.GetFirst(), "");  // one is running
    EXPECT_EQ(list.GetNext(), "beta");
    EXPECT_EQ(list.GetNext(), "");
    EXPECT_EQ(list.GetFirst(), "alpha");  // ended, so a new one starts
}

TEST(OperatorList, NameWithLineBreakCannotAddValues)
{
    CIniProfile profile;
    {
        COperatorList list(profile);
        list.Add("Eve\nO5=Mallory");
    }
    CIniProfile read = CIniProfile::Parse(profile.ToText());
    // The line break is saved as a space, so the name stays one value and no O5 key appears.
    EXPECT_EQ(read.GetList("Operators", "O", 0), (std::vector<std::string>{"Eve O5=Mallory"}));
    EXPECT_EQ(read.Get("Operators", "O5"), std::nullopt);
}

}  // namespace
