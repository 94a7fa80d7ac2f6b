/*
 * Gives a CTesterSim the TORVIK PRO answers. LoadTorVikPro reads catalog.txt and one transfers/
 * file for each listed test into a SimTorVikPro. InstallTorVikPro then sets handlers for
 * "MEMORY?", "CATALOG?", "TRANSFER?" and "LOCAL" that answer from that memory through Reply, so
 * the simulator's faults apply to them. The handlers share the memory read-only. Only the count of
 * transfers that get an extra line changes from call to call.
 */
#include "sim/TorVikProSim.h"

#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "sim/TesterSim.h"

namespace {

// Compares without regard to case, byte by byte after a size check, so "autotest" matches
// "AUTOTEST".
bool SameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// `TRANSFER? "NAME", TYPE, CABLE`: the name between the quotes and the type keyword after them.
bool SplitTransfer(const std::string& text, std::string& name, std::string& type)
{
    const std::size_t open = text.find('"');
    // With no opening quote, close is npos too, so the one test below covers both missing quotes.
    const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    if (close == std::string::npos) return false;
    name = text.substr(open + 1, close - open - 1);
    std::vector<std::string> fields;
    SimCommandKey(text.substr(close + 1), &fields);  // "", TYPE, CABLE
    // For `TRANSFER? "T1", AUTOTEST, CABLE` the rest gives "", "AUTOTEST" and "CABLE"; any other
    // count of fields is refused.
    if (fields.size() != 3) return false;
    type = fields[1];
    return true;
}

bool ReadText(const std::filesystem::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

}  // namespace

void InstallTorVikPro(CTesterSim& sim, SimTorVikPro memoryIn)
{
    // The memory sits behind a shared pointer so that every handler's copy of it refers to the
    // same tests.
    auto memory = std::make_shared<const SimTorVikPro>(std::move(memoryIn));
    // Shared and atomic, so every call of the TRANSFER? handler counts down the same number.
    auto lineThirteen = std::make_shared<std::atomic<int>>(memory->lineThirteenSends);
    sim.SetHandler("MEMORY?", [memory](CTesterSim& s, const SimCommand& c) {
        s.Reply(c, "1024,512," + std::to_string(memory->tests.size()) + "," + s.m_testerId + s.m_lineEnd);
    });
    sim.SetHandler("CATALOG?", [memory](CTesterSim& s, const SimCommand& c) {
        std::string out = "NAME,TYPE,DATE,TIME,STATUS" + s.m_lineEnd;
        for (const SimTorVikTest& t : memory->tests)
            out += t.name + "," + t.type + "," + t.date + "," + t.time + "," + t.status + s.m_lineEnd;
        // The extra line ends in a comma, so its fifth field, the status, is empty.
        if (memory->incompleteCatalogLine) out += "Z9,AUTOTEST,05/08/18,11:00:00," + s.m_lineEnd;
        s.Reply(c, out);
    });
    sim.SetHandler("TRANSFER?", [memory, lineThirteen](CTesterSim& s, const SimCommand& c) {
        std::string name, type;
        if (SplitTransfer(c.text, name, type))
            for (const SimTorVikTest& t : memory->tests) {
                // The name must match exactly; the type matches without regard to case.
                if (t.name != name || !SameText(t.type, type)) continue;
                std::string reply = s.LineText(t.reply);
                // fetch_sub gives the value before the subtraction. With lineThirteenSends 2, the
                // first two matching transfers see 2 and 1 and get the extra line. Later ones see
                // 0 or less and do not.
                if (lineThirteen->fetch_sub(1) > 0) reply += "P,a line too many" + s.m_lineEnd;
                return s.Reply(c, reply);
            }
        s.Reply(c, s.m_lineEnd);  // no such test: an empty reply
    });
    // Takes LOCAL and sends nothing back.
    sim.SetHandler("LOCAL", [](CTesterSim&, const SimCommand&) {});
}

bool LoadTorVikPro(const std::string& folder, SimTorVikPro& memory, std::string& error)
{
    namespace fs = std::filesystem;
    const fs::path root(folder);
    std::string catalog;
    if (!ReadText(root / "catalog.txt", catalog)) {
        error = "no catalog.txt in " + folder;
        return false;
    }
    std::istringstream lines(catalog);
    std::string line;
    while (std::getline(lines, line)) {
        // Drops a trailing CR, so catalogues with CRLF line ends read the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        SimCommandKey(line, &f);
        if (f.size() != 5) {
            error = "catalog.txt: not five fields: " + line;
            return false;
        }
        // The reply starts empty and is filled next from transfers/NAME, with the test's name used
        // as the file name.
        SimTorVikTest test{f[0], f[1], f[2], f[3], f[4], {}};
        if (!ReadText(root / "transfers" / test.name, test.reply)) {
            error = "no transfers/" + test.name + " in " + folder;
            return false;
        }
        memory.tests.push_back(std::move(test));
    }
    return true;
}
