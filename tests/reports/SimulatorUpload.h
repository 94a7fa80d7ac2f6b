// The rows exactly as the tester's writer stores them: the simulator's one job of three tests
// uploaded through the QUORVEX text road into a job "SITE" under a new job "Building".
#pragma once
#include <string>

class ReportFolder;

// The key of the job SITE; empty when the upload made none.
std::string UploadSimulatorJob(ReportFolder& folder);
