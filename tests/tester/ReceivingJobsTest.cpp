// The jobs that receive an upload's tests, as every road makes them: a missing job made under
// the receiving job, an existing one answered by the user (add to it, the next numbered name,
// or stop), and the job that takes the tests made current.
#include <gtest/gtest.h>

#include <algorithm>

#include "database/ProgramGlobals.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"
#include "tester/ReceivingJobs.h"
#include "tester/TesterFakes.h"
#include "tester/TesterTestSupport.h"

namespace {

class ReceivingJobsTest : public testing::Test {
protected:
    // The fake's question text is "%1|%2|%3", so each test can read the three inserts the question
    // was given, joined by "|".
    ReceivingJobsTest()
    {
        globals.strings.texts[ids::kJobExistsQuestion] = "%1|%2|%3";
        // The receiving job is a new "Building" job under the fake's first job; the JobChoice
        // pairs its key with that name.
        receiving = {doc.AddJob(doc.jobs[0].key, "Building"), "Building"};
    }
    // Returns the first job with exactly this name, or null when none has it.
    const FakeUploadDocument::Job* JobNamed(const std::string& name) const
    {
        auto it = std::find_if(doc.jobs.begin(), doc.jobs.end(), [&](const auto& j) { return j.name == name; });
        return it == doc.jobs.end() ? nullptr : &*it;
    }

    ScopedTesterGlobals globals;
    FakeUploadDocument doc;
    JobChoice receiving;
};

TEST_F(ReceivingJobsTest, AnExistingJobIsAddedToRenumberedOrTheUploadStops)
{
    // With SITE and SITE1 both present, the next free numbered name is SITE2.
    const std::string site = doc.AddJob(receiving.key, "SITE");
    doc.AddJob(receiving.key, "SITE1");
    struct Case {
        const char* name;
        int answer;
        bool goesOn;
        const char* takenName;  // the tester job's name afterwards
        const char* question;   // its third insert is the next free numbered name
    };
    // The order matters: Cancel makes nothing, No then makes SITE2, so the Yes question that
    // follows offers SITE3.
    const Case cases[] = {
        {"CancelStops", mb::kIdCancel, false, "SITE", "SITE|SITE|SITE2"},
        {"NoTakesTheNextFreeNumber", mb::kIdNo, true, "SITE2", "SITE|SITE|SITE2"},
        {"YesAddsToIt", mb::kIdYes, true, "SITE", "SITE|SITE|SITE3"},  // SITE2 exists now
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must raise exactly one question, so earlier messages are dropped.
        globals.ui.messages.clear();
        // The one queued answer the fake interface gives to the question.
        globals.ui.answers = {c.answer};
        const std::size_t jobsBefore = doc.jobs.size();
        // A fresh object per case, against the same document, so jobs made in earlier cases stay.
        CReceivingJobs jobs(theGlobals, doc, receiving);
        std::string name = "SITE";
        EXPECT_EQ(jobs.Enter(name), c.goesOn);
        EXPECT_EQ(name, c.takenName);
        ASSERT_EQ(globals.ui.messages.size(), 1u);
        EXPECT_EQ(globals.ui.messages[0].text, c.question);
        EXPECT_EQ(globals.ui.messages[0].flags, mb::kYesNoCancel | mb::kIconQuestion);
        if (!c.goesOn) {
            EXPECT_EQ(doc.jobs.size(), jobsBefore);
            continue;
        }
        const std::string taken = doc.FindChildJob(receiving.key, c.takenName);
        EXPECT_EQ(doc.current, taken) << "the job that takes the tests is current";
        EXPECT_EQ(doc.uploadKey, taken);
        // Only No makes a job (the numbered one); Yes reuses the existing SITE.
        EXPECT_EQ(doc.jobs.size(), jobsBefore + (c.answer == mb::kIdNo ? 1 : 0));
    }
    // SITE2, made by the No case, is an ordinary "C" job under the receiving job.
    ASSERT_NE(JobNamed("SITE2"), nullptr);
    EXPECT_EQ(JobNamed("SITE2")->type, "C");
    EXPECT_EQ(JobNamed("SITE2")->parent, receiving.key);
    EXPECT_EQ(doc.FindChildJob(receiving.key, "SITE"), site) << "Yes made no second SITE";
}

TEST_F(ReceivingJobsTest, AMissingJobIsMadeWithoutAQuestionAndFinishReturnsToTheReceivingJob)
{
    CReceivingJobs jobs(theGlobals, doc, receiving);
    // The surrounding spaces are trimmed before the job is looked up and made.
    std::string name = " FLOOR 2 ";
    ASSERT_TRUE(jobs.Enter(name));
    EXPECT_TRUE(globals.ui.messages.empty());
    const FakeUploadDocument::Job* made = JobNamed("FLOOR 2");
    ASSERT_NE(made, nullptr) << "stored trimmed";
    EXPECT_EQ(made->parent, receiving.key);
    EXPECT_EQ(made->type, "C");
    EXPECT_EQ(doc.current, made->key);
    EXPECT_EQ(doc.uploadName, "FLOOR 2");

    // Finish makes the receiving job current again and the upload target.
    jobs.Finish();
    EXPECT_EQ(doc.current, receiving.key);
    EXPECT_EQ(doc.uploadKey, receiving.key);
    EXPECT_EQ(jobs.TargetName(), "Building");
}

TEST_F(ReceivingJobsTest, AJobThatCannotBeWrittenEndsTheUpload)
{
    // The fake refuses to write jobs, so making SITE fails and Enter returns false.
    doc.failJobs = true;
    CReceivingJobs jobs(theGlobals, doc, receiving);
    std::string name = "SITE";
    EXPECT_FALSE(jobs.Enter(name));
    EXPECT_EQ(doc.current, receiving.key) << "nothing else is made current";
}

TEST_F(ReceivingJobsTest, WithoutTheReceivingJobInTheTablesItStaysCurrent)
{
    // A key the document does not hold: Enter still succeeds, makes no job and leaves this key as
    // the upload key.
    CReceivingJobs jobs(theGlobals, doc, {"0000099", "Gone"});
    std::string name = "SITE";
    EXPECT_TRUE(jobs.Enter(name));
    EXPECT_EQ(JobNamed("SITE"), nullptr);
    EXPECT_EQ(doc.uploadKey, "0000099");
}

}  // namespace
