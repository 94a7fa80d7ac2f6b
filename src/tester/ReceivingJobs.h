// The jobs that receive an upload's tests, made alike by every upload road: one job per tester
// job, named as the tester names it, under the job the user chose (the receiving job). When a
// job of that name is already there the user chooses: add to it (Yes), take the next numbered
// name that is free (No), or end the upload (Cancel). A missing job is written with Type "C"
// and its node shown under the receiving job's. The job that takes the tests is made current
// and the document's upload job, since the duplicate check examines that job.
#pragma once
#include <string>

#include "seams/IPickers.h"

class IProgramServices;
class IUploadJobs;

class CReceivingJobs {
public:
    // `program` asks the user; it and the document's jobs outlive the object.
    CReceivingJobs(IProgramServices& program, IUploadJobs& jobs, JobChoice receiving);

    // Readies the job for the tests of the tester job `name`, which becomes the numbered name
    // when the user takes it. False when the upload must end: the user cancelled, or the new
    // job could not be written (the writer has said why). Without the receiving job in the
    // tables the receiving job itself stays current.
    bool Enter(std::string& name);
    // At the end of an upload: the receiving job current again, and the grid shows it.
    void Finish();
    // The name of the job that takes the tests now.
    const std::string& TargetName() const { return m_targetName; }

private:
    // `name` raised until no child of the receiving job has it.
    std::string NextFreeName(const std::string& name);

    IProgramServices& m_program;
    IUploadJobs& m_jobs;
    JobChoice m_receiving;
    std::string m_targetName;
};
