// What identifying a tester found out: its family and model, and the texts of its reply.
#pragma once
#include <string>

struct TesterIdentity {
    // A model number (model::), 0 for no tester, or a message id above model::kTorVikPro
    // after a failed tester-ID query.
    int model = 0;
    std::string modelName;
    std::string testerId;
    std::string serialNumber;
    std::string version;  // its first word is the firmware version
    // Without a tester: why, as the user reads it (the port refused, or nothing answered on
    // it); "" when nothing more than "no tester" can be said.
    std::string failure{};
};
