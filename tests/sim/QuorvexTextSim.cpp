/*
 * Installs handlers on the simulator that answer the QUORVEX text commands from a fixed list of
 * jobs and tests. The jobs are moved into one shared, read-only vector held by each handler's
 * lambda, so they live as long as any handler does. Replies go through the simulator's Reply, so
 * queued faults act on them.
 */
#include "sim/QuorvexTextSim.h"

#include <algorithm>
#include <memory>

#include "sim/TesterSim.h"

void InstallQuorvexText(CTesterSim& sim, std::vector<SimQuorvexJob> jobsIn)
{
    auto jobs = std::make_shared<const std::vector<SimQuorvexJob>>(std::move(jobsIn));
    auto find = [jobs](const std::string& name) -> const SimQuorvexJob* {
        for (const SimQuorvexJob& j : *jobs)
            if (j.name == name) return &j;
        return nullptr;
    };
    auto announced = [](const SimQuorvexJob& j) {
        // A negative announced count stands for the number of tests the job actually holds.
        return j.announced >= 0 ? static_cast<std::size_t>(j.announced) : j.tests.size();
    };
    // Replies with the sum of the announced counts over all jobs; jobs announcing 3 and 5 give
    // "8,0,0 MAV\r".
    sim.SetHandler("MAV", [jobs, announced](CTesterSim& s, const SimCommand& c) {
        std::size_t total = 0;
        for (const SimQuorvexJob& j : *jobs) total += announced(j);
        s.Reply(c, std::to_string(total) + ",0,0 MAV\r");
    });
    sim.SetHandler("JOB", [jobs, announced](CTesterSim& s, const SimCommand& c) {
        std::string out;
        for (const SimQuorvexJob& j : *jobs) {
            auto count = [&](auto pred) { return std::count_if(j.tests.begin(), j.tests.end(), pred); };
            // One line per job: its name, the announced count, the tests with letter "P" and the
            // tests with state "D". A marginal "p" is not counted as passed.
            out += j.name + "," + std::to_string(announced(j)) + "," +
                   std::to_string(count([](const SimQuorvexTest& t) { return t.letter == "P"; })) + "," +
                   std::to_string(count([](const SimQuorvexTest& t) { return t.state == "D"; })) + ",A\r";
        }
        s.Reply(c, out);
    });
    sim.SetHandler("JFL", [find](CTesterSim& s, const SimCommand& c) {
        // Needs exactly three comma fields with the job name second; anything else, or an unknown
        // job, gets "ERR = 3\r".
        const SimQuorvexJob* job = c.fields.size() == 3 ? find(c.fields[1]) : nullptr;
        if (!job) return s.Reply(c, "ERR = 3\r");
        std::string out;
        for (const SimQuorvexTest& t : job->tests)
            out += t.name + "," + t.cable + "," + t.date + "," + t.time + "," + t.letter + "," + t.state + "\r";
        s.Reply(c, out);
    });
    sim.SetHandler("FTX", [find](CTesterSim& s, const SimCommand& c) {
        // Needs four fields, with the job name second and the test name third. The first matching
        // test's stored reply goes out unchanged; otherwise the reply is "ERR = 4\r".
        if (const SimQuorvexJob* job = c.fields.size() == 4 ? find(c.fields[1]) : nullptr)
            for (const SimQuorvexTest& t : job->tests)
                if (t.name == c.fields[2]) return s.Reply(c, t.reply);
        s.Reply(c, "ERR = 4\r");
    });
    // Erase and pack leave the job list as it is and only answer "Done\r".
    for (const char* command : {"ERASE", "PACK"})
        sim.SetHandler(command, [](CTesterSim& s, const SimCommand& c) { s.Reply(c, "Done\r"); });
}
