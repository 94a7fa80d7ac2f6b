/*
 * Prepares the child job that takes one tester job's tests, under the receiving job given at
 * construction. Enter makes the receiving job current again, settles any name clash with the user,
 * then either selects the existing child or saves a new one and points the upload at it. Finish
 * restores the receiving job.
 */
#include "tester/ReceivingJobs.h"

#include <utility>

#include "database/ProgramServices.h"
#include "database/StringHelpers.h"
#include "platform/TextFormat.h"
#include "seams/IUserInterface.h"
#include "seams/StringIds.h"
#include "tester/IUploadJobs.h"

CReceivingJobs::CReceivingJobs(IProgramServices& program, IUploadJobs& jobs, JobChoice receiving)
    : m_program(program), m_jobs(jobs), m_receiving(std::move(receiving)), m_targetName(m_receiving.name)
{
}

std::string CReceivingJobs::NextFreeName(const std::string& name)
{
    std::string next = name;
    // A do-while raises the name at least once, so the result never equals `name`, even when
    // `name` itself is free.
    do {
        std::string raised;
        NextNumberedName(next, raised);
        next = raised;
    } while (!m_jobs.FindChildJob(m_receiving.key, next).empty());
    return next;
}

bool CReceivingJobs::Enter(std::string& name)
{
    // Each call starts from the receiving job, so the duplicate lookup never sees the previous
    // tester job's child as current.
    m_targetName = m_receiving.name;
    m_jobs.SetUploadJob(m_receiving.key, m_receiving.name);
    m_jobs.SelectJobNode(m_receiving.key, true);

    if (!m_jobs.FindChildJob(m_receiving.key, name).empty()) {
        const std::string next = NextFreeName(name);
        const int answer = ShowMessage(m_program.UserInterface(),
                                       FormatInserts(m_program.String(ids::kJobExistsQuestion), {name, name, next}),
                                       mb::kYesNoCancel | mb::kIconQuestion);
        if (answer == mb::kIdCancel) return false;
        if (answer == mb::kIdNo) name = next;
    }
    if (!m_jobs.JobExists(m_receiving.key)) return true;

    std::string trimmed = name;
    TrimString(trimmed);
    std::string key = m_jobs.FindChildJob(m_receiving.key, name);
    if (key.empty()) {
        CMasterRecord job{};
        job[master_el::kParent] = m_receiving.key;
        job[master_el::kName] = trimmed;
        job[master_el::kType] = std::string("C");  // not the literal: GCC 12 warns falsely (-Wrestrict)
        key = m_jobs.SaveJob(job, "");
        // Storing into another job instead would put the tests where nobody looks for them.
        if (key.empty()) return false;
        m_jobs.InsertJobNode(m_receiving.key, trimmed, key);
    } else {
        // Only adding to an existing child changes TargetName; a newly saved job leaves it at the
        // receiving job's name.
        m_targetName = name;
        m_jobs.SelectJobNode(key, false);
    }
    m_jobs.SetUploadJob(key, trimmed);
    return true;
}

void CReceivingJobs::Finish()
{
    m_targetName = m_receiving.name;
    m_jobs.SetUploadJob(m_receiving.key, m_receiving.name);
    m_jobs.SelectJobNode(m_receiving.key, true);
}
