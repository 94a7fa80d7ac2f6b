// The rows exactly as the tester's writer stores them: the simulator's one job of three tests
// uploaded through the QUORVEX text road into a job "SITE" under a new job "Building".
#pragma once
#include <map>
#include <string>

class ReportFolder;

// The key of the job SITE; empty when the upload made none. `renames` changes names the
// tester sends (the job SITE, the tests T1 to T3) into others, bytes as the tester sends them.
std::string UploadSimulatorJob(ReportFolder& folder, const std::map<std::string, std::string>& renames = {});
