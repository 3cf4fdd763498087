// A page of about 50 MB through the browser control and the three scans,
// and `quorvane html links` on a page of 10 MB against lxml, its peer.
#include "html/HtmlScans.h"
#include "platform/browser/TCppWebBrowser.h"

#ifdef QUORVANE_HTML_PROGRAM
#include "cli/Cli.h"
#endif

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string& LargePage()
{
    static const std::string page = [] {
        std::string markup = "<html><head><title>large</title></head><body>\n";
        for (int i = 0; i < 1000000; ++i)
            markup += "<p><a href=\"p" + std::to_string(i) + ".htm\">link</a> <img src=\"i.png\"> var v = 1;</p>\n";
        return markup + "</body></html>\n";
    }();
    return page;
}

const TCppWebBrowser& LoadedBrowser()
{
    static TCppWebBrowser browser(nullptr);
    static const bool loaded = (browser.LoadFromString(LargePage()), true);
    (void)loaded;
    return browser;
}

const std::string& BodyMarkup()
{
    static const std::string markup = LoadedBrowser().Document()->Body()->InnerHTML();
    return markup;
}

void BM_LoadPage(benchmark::State& state)
{
    for (auto _ : state) {
        TCppWebBrowser browser(nullptr);
        browser.LoadFromString(LargePage());
        benchmark::DoNotOptimize(browser.Document());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * LargePage().size()));
}

void BM_BodyHtml(benchmark::State& state)
{
    const THTMLElement* body = LoadedBrowser().Document()->Body();
    for (auto _ : state)
        benchmark::DoNotOptimize(body->InnerHTML());
}

void BM_BodyText(benchmark::State& state)
{
    const THTMLElement* body = LoadedBrowser().Document()->Body();
    for (auto _ : state)
        benchmark::DoNotOptimize(body->InnerText());
}

void BM_ScanLinks(benchmark::State& state)
{
    for (auto _ : state) {
        std::size_t count = 0;
        ScanLinks(BodyMarkup(), [&count](const std::string&) { ++count; }, [] {});
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BodyMarkup().size()));
}

void BM_ScanImages(benchmark::State& state)
{
    for (auto _ : state) {
        std::size_t count = 0;
        ScanImages(BodyMarkup(), [&count](const std::string&) { ++count; }, [] {});
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BodyMarkup().size()));
}

void BM_ScanVars(benchmark::State& state)
{
    for (auto _ : state) {
        std::size_t count = 0;
        ScanVars(BodyMarkup(), "var ", "= ", ";", [&count](const std::string&) { ++count; }, [] {});
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * BodyMarkup().size()));
}

#ifdef QUORVANE_HTML_PROGRAM
// The 10 MB page of the peer comparison, written once to a file that is
// removed at exit.
class TPeerPage {
public:
    TPeerPage()
    {
        char name[] = "/tmp/quorvane-bench-XXXXXX.html";
        const int fd = mkstemps(name, 5);
        if (fd < 0)
            return;
        close(fd);
        std::ofstream out(name, std::ios::binary);
        out << "<html><head><title>peer</title></head><body>\n";
        for (int i = 0; i < Links; ++i)
            out << "<p><a href=\"p" << i << ".htm\">link</a> <img src=\"i.png\"> var v = 1;</p>\n";
        out << "</body></html>\n";
        if (out.flush())
            FPath = name;
    }
    ~TPeerPage()
    {
        if (!FPath.empty())
            std::remove(FPath.c_str());
    }

    static constexpr int Links = 150000;
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

const TPeerPage& PeerPage()
{
    static const TPeerPage page;
    return page;
}

// One run of a program with its standard output in a file: the processor
// time of the program and of the processes it waited for, its peak resident
// size (that of the larger of it and its children), and its output.
struct TProgramRun {
    bool Ok = false;
    double CpuSeconds = 0;
    long PeakKiB = 0;
    std::string Out;
};

TProgramRun RunProgram(const std::vector<std::string>& args)
{
    TProgramRun run;
    char out[] = "/tmp/quorvane-bench-out-XXXXXX";
    const int fd = mkstemp(out);
    if (fd < 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fd);
    int status = 0;
    rusage usage {};
    if (spawned && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        run.Ok = true;
        run.CpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        run.PeakKiB = usage.ru_maxrss;
        std::ifstream output(out, std::ios::binary);
        std::ostringstream text;
        text << output.rdbuf();
        run.Out = text.str();
    }
    std::remove(out);
    return run;
}

// The peak resident sizes of `quorvane html links` and of its parsing child
// added up, in KiB, each at its own peak (which overstates what they hold
// at any one moment): the command runs in a forked process, which measures
// both.
long CommandPeakKiB(const std::string& page)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::istringstream in;
        std::ofstream out("/dev/null");
        std::ostringstream err;
        const int status = RunCli({"html", "links", page}, {in, out, err, false});
        rusage self {}, children {};
        getrusage(RUSAGE_SELF, &self);
        getrusage(RUSAGE_CHILDREN, &children);
        const long peak = self.ru_maxrss + children.ru_maxrss;
        const bool written = write(fds[1], &peak, sizeof peak) == static_cast<ssize_t>(sizeof peak);
        _exit(status == 0 && written ? 0 : 1);
    }
    close(fds[1]);
    long peak = -1;
    const bool read = ::read(fds[0], &peak, sizeof peak) == static_cast<ssize_t>(sizeof peak);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? peak : -1;
}

// Runs the program once per iteration; the time is the processor time of
// the program and its children (the manual time), and the counters give it
// per run (CpuSeconds) and the peak memory (PeakKiB: peakKiB when given,
// else the program's own).
void RunPeerBenchmark(benchmark::State& state, const std::vector<std::string>& args, long peakKiB)
{
    if (PeerPage().Path().empty()) {
        state.SkipWithError("the page could not be written");
        return;
    }
    double cpu = 0;
    long peak = 0;
    for (auto _ : state) {
        const TProgramRun run = RunProgram(args);
        if (!run.Ok || static_cast<int>(std::count(run.Out.begin(), run.Out.end(), '\n')) != TPeerPage::Links) {
            state.SkipWithError((args[0] + " failed or did not list every link").c_str());
            return;
        }
        state.SetIterationTime(run.CpuSeconds);
        cpu += run.CpuSeconds;
        peak = std::max(peak, run.PeakKiB);
    }
    state.counters["CpuSeconds"] = cpu / static_cast<double>(state.iterations());
    state.counters["PeakKiB"] = static_cast<double>(peakKiB > 0 ? peakKiB : peak);
}

void BM_HtmlLinksCommand(benchmark::State& state)
{
    RunPeerBenchmark(state, {QUORVANE_HTML_PROGRAM, "html", "links", PeerPage().Path()},
                     CommandPeakKiB(PeerPage().Path()));
}

void BM_LxmlLinks(benchmark::State& state)
{
    if (access(QUORVANE_LXML_PYTHON, X_OK) != 0 ||
        !RunProgram({QUORVANE_LXML_PYTHON, "-c", "import lxml.html"}).Ok) {
        state.SkipWithError(QUORVANE_LXML_PYTHON " cannot import lxml (Debian: python3-lxml)");
        return;
    }
    RunPeerBenchmark(state, {QUORVANE_LXML_PYTHON, QUORVANE_LXML_SCRIPT, PeerPage().Path()}, 0);
}
#endif

} // namespace

#ifdef QUORVANE_HTML_PROGRAM
BENCHMARK(BM_HtmlLinksCommand)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LxmlLinks)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_LoadPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BodyHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BodyText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanLinks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanVars)->Unit(benchmark::kMillisecond);
