/*
 * Helpers for a benchmark that measures each task in a fresh process. The parent re-executes its
 * own binary once per measured run and reads the figures back from the child's standard output.
 * RunRounds alternates the sides round by round and collects one figure map per run. Figure,
 * MedianOf, LeastOf and RatioOfPairs then reduce those maps, and PrintRatio prints the result. In
 * the child, the resource readers and Report supply the figures that get sent back.
 */
#include "BenchProcess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

std::map<std::string, double> RunChild(const std::vector<std::string>& args)
{
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        std::vector<char*> argv;
        // The child runs the same binary through /proc/self/exe, with that path as its argv[0].
        static char self[] = "/proc/self/exe";
        argv.push_back(self);
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buf[4096];
    // Reads until end of file, which comes only once the child exits, because the parent has
    // already closed its own write end.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A signal or a non-zero exit yields an empty map, and RunRounds treats an empty map as a
    // failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "child %s failed\n", args.empty() ? "" : args[1].c_str());
        return {};
    }
    std::map<std::string, double> figures;
    std::istringstream lines(text);
    std::string name;
    double value = 0;
    while (lines >> name >> value) figures[name] = value;
    return figures;
}

void Report(const std::string& name, double value)
{
    std::printf("%s %.9g\n", name.c_str(), value);
    // A pipe makes stdout block-buffered, so each figure is pushed out at once.
    std::fflush(stdout);
}

double PeakResidentMb()
{
    // The high-water mark of this process's own memory map since its exec. getrusage's
    // maxrss would also count the parent's image the fork copied before the exec.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

double ResidentMb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

std::uint64_t BytesPassedToWrite()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return 0;
}

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    // {3,1,2} sorts to 1,2,3 and gives 2; {4,1,3,2} gives (2+3)/2 = 2.5.
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

ChildArgs Fixed(std::vector<std::string> args)
{
    return [args = std::move(args)](int) { return args; };
}

std::vector<SideRuns> RunRounds(int rounds, const std::vector<ChildArgs>& sides,
                                const std::function<void(std::size_t side)>& before)
{
    std::vector<SideRuns> runs(sides.size());
    for (int r = 0; r < rounds; ++r)
        for (std::size_t turn = 0; turn < sides.size(); ++turn) {
            // With two sides, round 0 runs side 0 then side 1 and round 1 runs side 1 then side 0.
            // Each side's runs stay in round order, so runs[a][i] and runs[b][i] form a pair.
            const std::size_t side = (static_cast<std::size_t>(r) + turn) % sides.size();
            if (before) before(side);
            std::map<std::string, double> figures = RunChild(sides[side](r));
            if (figures.empty()) std::exit(4);
            runs[side].push_back(std::move(figures));
        }
    return runs;
}

std::vector<double> Figure(const SideRuns& runs, const std::string& name)
{
    std::vector<double> values;
    for (const auto& run : runs) {
        auto it = run.find(name);
        // A missing figure counts as 0, so each position still matches its round.
        values.push_back(it == run.end() ? 0.0 : it->second);
    }
    return values;
}

double MedianOf(const SideRuns& runs, const std::string& name) { return Median(Figure(runs, name)); }

double LeastOf(const SideRuns& runs, const std::string& name)
{
    const std::vector<double> values = Figure(runs, name);
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

PairRatio RatioOfPairs(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (b[i] > 0) ratios.push_back(a[i] / b[i]);
    PairRatio r;
    // With no usable pair, every field stays 0.
    if (ratios.empty()) return r;
    r.median = Median(ratios);
    r.least = *std::min_element(ratios.begin(), ratios.end());
    r.most = *std::max_element(ratios.begin(), ratios.end());
    r.pairs = ratios.size();
    return r;
}

void PrintRatio(const std::string& what, const PairRatio& ratio)
{
    std::printf("ratio %-62s %6.2f  (%.2f to %.2f over %zu pairs)\n", what.c_str(), ratio.median, ratio.least,
                ratio.most, ratio.pairs);
}
