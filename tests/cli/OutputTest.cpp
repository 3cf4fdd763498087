// The quorvane program run as a child process, for what only real standard
// streams show: a full device, a closed pipe, an unreadable input, a process
// out of memory.
#include "cli/Cli.h"
#include "tests/shared/ProgramRun.h"
#include "tests/shared/ScratchPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUORVANE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVANE_TEST_ASAN 1
#endif
#endif

namespace {

void OutputTo(const char* path)
{
    const int fd = open(path, O_WRONLY);
    dup2(fd, STDOUT_FILENO);
}

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class Output : public testing::Test {
protected:
    Output() { std::filesystem::create_directories(Folder); }
    ~Output() override { std::filesystem::remove_all(Folder); }
    std::string Folder = ScratchPath("output");
};

TEST_F(Output, AFullDeviceFailsEveryCommand)
{
    const std::string page = Folder + "/page.html";
    std::ofstream(page) << "<html><head><title>A page</title></head><body>text</body></html>";
    const std::string png = Folder + "/plot.png";
    const std::vector<std::vector<std::string>> cases = {
        {"eval", "1"},
        {"eval", "--json", "1", "2"},
        {"html", "title", page},
        {"html", "--json", "links", page},
        {"plot", "--json", "-o", png},
        {"plot", "-o", "-"},
        {"--version"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.size() > 1 ? args[0] + " " + args[1] : args[0]);
        const TProgramRun r = RunProgram(args, [] { OutputTo("/dev/full"); });
        EXPECT_EQ(r.Status, ExitIoError);
        EXPECT_NE(r.Err.find("cannot write standard output: No space left on device"), std::string::npos) << r.Err;
        EXPECT_EQ(Lines(r.Err), 1) << r.Err;
    }
    // The picture itself was complete and is kept.
    EXPECT_GT(std::filesystem::file_size(png), 0u);
}

TEST_F(Output, AClosedPipeStopsEvalAtOnce)
{
    const std::string input = Folder + "/input.txt";
    {
        std::ofstream lines(input);
        for (int i = 0; i < 200000; ++i)
            lines << "1+1\n";
    }
    const int in = open(input.c_str(), O_RDONLY);
    ASSERT_GE(in, 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    close(pipeEnds[0]);
    const TProgramRun r = RunProgram({"eval"}, [&] {
        std::signal(SIGPIPE, SIG_IGN);
        dup2(in, STDIN_FILENO);
        dup2(pipeEnds[1], STDOUT_FILENO);
    });
    close(pipeEnds[1]);
    EXPECT_EQ(r.Status, ExitIoError);
    EXPECT_NE(r.Err.find("quorvane eval: cannot write standard output: Broken pipe"), std::string::npos) << r.Err;
    EXPECT_EQ(Lines(r.Err), 1) << r.Err;
    // The child shared the input's file offset: it read one buffer, not 800 kB.
    EXPECT_LT(lseek(in, 0, SEEK_CUR), 65536);
    close(in);
}

TEST_F(Output, EveryLineArrivesThroughTheBuffer)
{
    const std::string input = Folder + "/input.txt", output = Folder + "/output.txt";
    std::string expected;
    {
        std::ofstream lines(input);
        for (int i = 0; i < 100000; ++i) {
            lines << i << "+1\n";
            expected += std::to_string(i + 1) + "\n";
        }
    }
    std::ofstream{output};
    const TProgramRun r = RunProgram({"eval", "--separator", "."}, [&] {
        dup2(open(input.c_str(), O_RDONLY), STDIN_FILENO);
        OutputTo(output.c_str());
    });
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Err, "");
    EXPECT_TRUE(Contents(output) == expected) << Lines(Contents(output)) << " lines";
}

// Whoever feeds eval one line at a time through pipes gets each result
// before sending the next line, though the output is not a terminal.
TEST_F(Output, ResultsArriveWhileTheInputStaysOpen)
{
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(in[1]);
        close(out[0]);
        execl(QUORVANE_PROGRAM, QUORVANE_PROGRAM, "eval", "--separator", ".", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    const auto readLine = [&] {
        std::string line;
        char c = 0;
        // A guard against a hang, not a measure: a result held back never comes.
        pollfd ready{out[0], POLLIN, 0};
        while (poll(&ready, 1, 60000) == 1 && read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    };
    const struct {
        const char* Sent;
        const char* Result;
    } exchanges[] = {{"1+1\n", "2"}, {"2*3\n", "6"}, {"1/0\n", "Division durch 0."}, {"(1\n", "Syntax Error"}};
    for (const auto& e : exchanges) {
        ASSERT_EQ(write(in[1], e.Sent, std::strlen(e.Sent)), static_cast<ssize_t>(std::strlen(e.Sent)));
        EXPECT_EQ(readLine(), e.Result);
    }
    close(in[1]);
    int status = 0;
    waitpid(child, &status, 0);
    close(out[0]);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

// A person at a terminal: types each line at the next prompt; returns
// everything the terminal showed (both outputs, as Out), and the status
// (-1 when the program did not end by itself).
TProgramRun TypeAtTerminal(const std::vector<std::string>& lines, const std::string& state)
{
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        setenv("TERM", "dumb", 1);
        execl(QUORVANE_PROGRAM, QUORVANE_PROGRAM, "eval", "--separator", ".", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string shown;
    // Reads until the terminal has shown `until` after position `from`, or
    // until the program has gone; the timeout guards against a hang.
    const auto readUntil = [&](const std::string& until, std::size_t from) {
        char buffer[4096];
        pollfd ready{terminal, POLLIN, 0};
        while (shown.find(until, from) == std::string::npos && poll(&ready, 1, 20000) == 1) {
            const ssize_t n = read(terminal, buffer, sizeof buffer);
            if (n <= 0)
                return;
            shown.append(buffer, static_cast<std::size_t>(n));
        }
    };
    for (const std::string& line : lines) {
        const std::size_t from = shown.size();
        readUntil("> ", from);
        const std::string typed = line + "\n";
        if (write(terminal, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
            break;
    }
    readUntil(std::string(1, '\0'), shown.size()); // to the end of what it shows
    int status = 0;
    bool ended = false;
    for (int wait = 0; wait < 2000 && !ended; ++wait) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended)
            usleep(10000);
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    close(terminal);
    return {ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1, shown, ""};
}

// At the prompt: a greeting, each syntax error explained under it, help,
// and quit or exit to leave with status 0.
TEST_F(Output, ThePromptGreetsExplainsHelpsAndEnds)
{
    for (const char* leave : {"quit", " EXIT "}) {
        SCOPED_TRACE(leave);
        const TProgramRun r = TypeAtTerminal({"1.0+2", "help", "6*7", leave}, Folder);
        EXPECT_EQ(r.Status, 0) << r.Out;
        EXPECT_NE(r.Out.find("quorvane 1.2.1.56: type an expression, help for the language, quit or Ctrl-D to leave"),
                  std::string::npos)
            << r.Out;
        EXPECT_NE(r.Out.find("Syntax Error\r\n  1.0+2\r\n  ^^^\r\n"), std::string::npos) << r.Out;
        EXPECT_NE(r.Out.find("  Suggestion: 1+2"), std::string::npos) << r.Out;
        EXPECT_NE(r.Out.find("Functions  sin cos tan"), std::string::npos) << r.Out;
        EXPECT_NE(r.Out.find("42"), std::string::npos) << r.Out;
    }
}

// The browser's network libraries are html's alone: the other commands
// start without them. LD_DEBUG makes the loader name every library it loads.
TEST_F(Output, OnlyHtmlLoadsTheNetworkLibraries)
{
    const std::string page = Folder + "/page.html";
    std::ofstream(page) << "<html><head><title>A page</title></head><body>text</body></html>";
    const struct {
        std::vector<std::string> Args;
        bool Network;
    } cases[] = {
        {{"eval", "1"}, false},
        {{"plot", "-o", Folder + "/plot.png"}, false},
        {{"html", "title", page}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args[0]);
        const TProgramRun r = RunProgram(c.Args, [] {
            setenv("LD_DEBUG", "libs", 1);
            OutputTo("/dev/null");
        });
        EXPECT_EQ(r.Status, 0);
        ASSERT_NE(r.Err.find("libstdc++"), std::string::npos) << "the loader reported nothing";
        EXPECT_EQ(r.Err.find("libcurl") != std::string::npos, c.Network);
        EXPECT_EQ(r.Err.find("libgumbo") != std::string::npos, c.Network);
    }
}

// quorvane html runs quorvane-html from beside quorvane (or from the libexec
// folder): a quorvane on its own reports that html cannot start.
TEST_F(Output, HtmlRunsTheProgramBesideQuorvane)
{
    if (std::filesystem::exists(QUORVANE_INSTALLED_HTML_PROGRAM))
        GTEST_SKIP() << "quorvane-html is installed in " << QUORVANE_INSTALLED_HTML_PROGRAM;
    const std::string page = Folder + "/page.html", output = Folder + "/output.txt";
    std::ofstream(page) << "<html><head><title>A page</title></head><body>text</body></html>";
    const std::string alone = Folder + "/quorvane";
    std::filesystem::copy_file(QUORVANE_PROGRAM, alone);
    std::ofstream{output};
    TProgramRun r = RunProgram(
        {"html", "title", page}, [&] { OutputTo(output.c_str()); }, alone);
    EXPECT_EQ(r.Status, ExitUnavailable);
    EXPECT_EQ(r.Err, "quorvane html: cannot start quorvane-html: No such file or directory\n");
    EXPECT_EQ(Contents(output), "");

    std::filesystem::copy_file(QUORVANE_HTML_PROGRAM, Folder + "/quorvane-html");
    r = RunProgram(
        {"html", "--json", "title", page}, [&] { OutputTo(output.c_str()); }, alone);
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(Contents(output), "{\"text\":\"A page\"}\n");
    // Usage errors and load failures keep their statuses through the other program.
    r = RunProgram(
        {"html", "title", Folder + "/missing.html"}, [] {}, alone);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(Lines(r.Err), 1) << r.Err;
    r = RunProgram(
        {"html", "vars", page}, [] {}, alone);
    EXPECT_EQ(r.Status, ExitUsage);
    EXPECT_EQ(Lines(r.Err), 1) << r.Err;
}

TEST_F(Output, AnUnreadableInputIsReported)
{
    const int folder = open(Folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    const TProgramRun r = RunProgram({"eval"}, [&] { dup2(folder, STDIN_FILENO); });
    close(folder);
    EXPECT_EQ(r.Status, ExitIoError);
    EXPECT_EQ(r.Err, "quorvane eval: cannot read standard input: Is a directory\n");
}

TEST_F(Output, RunningOutOfMemoryIsOneLine)
{
#ifdef QUORVANE_TEST_ASAN
    GTEST_SKIP() << "AddressSanitizer needs far more address space than the limit";
#endif
    // A gigabyte bitmap in 512 MiB of address space.
    const std::string png = Folder + "/big.png";
    const TProgramRun r = RunProgram({"plot", "--width", "16384", "--height", "16384", "-o", png}, [] {
        const rlimit limit{512u << 20, 512u << 20};
        setrlimit(RLIMIT_AS, &limit);
    });
    EXPECT_EQ(r.Status, ExitNoMemory);
    EXPECT_EQ(r.Err, "quorvane: out of memory\n");
    EXPECT_FALSE(std::filesystem::exists(png));
}

// A 1 GiB line (a sparse file of NUL bytes) is skipped, not stored: it fits
// in far less memory, and the next line is read as usual.
TEST_F(Output, AGibibyteLineIsSkippedInLittleMemory)
{
#ifdef QUORVANE_TEST_ASAN
    GTEST_SKIP() << "AddressSanitizer needs far more address space than the limit";
#endif
    const std::string input = Folder + "/input.txt", output = Folder + "/output.txt";
    {
        std::ofstream file(input, std::ios::binary);
        file.seekp(std::streamoff{1} << 30);
        file << "\n2+2\n";
    }
    std::ofstream{output};
    const TProgramRun r = RunProgram({"eval", "--separator", "."}, [&] {
        dup2(open(input.c_str(), O_RDONLY), STDIN_FILENO);
        OutputTo(output.c_str());
        const rlimit limit{256u << 20, 256u << 20};
        setrlimit(RLIMIT_AS, &limit);
    });
    EXPECT_EQ(r.Status, 1) << r.Err;
    EXPECT_EQ(Contents(output), "Syntax Error\n4\n");
}

// Only a person at a terminal leaves a history; piped input never does.
TEST_F(Output, PipedInputWritesNoHistory)
{
    const std::string input = Folder + "/input.txt";
    std::ofstream(input) << "1+1\n2+2\n";
    const TProgramRun r = RunProgram({"eval"}, [&] {
        setenv("XDG_STATE_HOME", Folder.c_str(), 1);
        setenv("HOME", Folder.c_str(), 1);
        dup2(open(input.c_str(), O_RDONLY), STDIN_FILENO);
        OutputTo("/dev/null");
    });
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_FALSE(std::filesystem::exists(Folder + "/quorvane"));
    EXPECT_FALSE(std::filesystem::exists(Folder + "/.local"));
}

// Ctrl-C stops a drawing inside one long curve: the curve of a slow
// expression over millions of columns would take far longer than the hang
// guard below. The picture drawn so far is written.
TEST_F(Output, CtrlCStopsADrawingInsideACurve)
{
    std::string slow = "x";
    for (int i = 0; i < 2000; ++i)
        slow += "+sin(x)";
    const std::string png = Folder + "/stopped.png";
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
        dup2(fileno(err), STDERR_FILENO);
        execl(QUORVANE_PROGRAM, QUORVANE_PROGRAM, "plot", "-e", slow.c_str(), "--width", "1000000", "--height", "2",
              "-o", png.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait until the child catches SIGINT (before that, the signal would
    // simply end it); then interrupt it, again until it ends (a guard against
    // a hang): the drawing of this curve takes far longer than the wait.
    const auto catchesSigint = [&] {
        std::ifstream status("/proc/" + std::to_string(child) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigCgt:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1) & 1) != 0;
        return false;
    };
    int status = 0;
    for (int i = 0; i < 1200 && waitpid(child, &status, WNOHANG) == 0 && !catchesSigint(); ++i)
        usleep(50000);
    usleep(200000);
    // Another interrupt only when the first went unseen (it came before the
    // drawing began): one during the program's exit would end it by the
    // signal instead.
    bool ended = false;
    for (int i = 0; i < 1200 && !ended; ++i) {
        if (i % 40 == 0)
            kill(child, SIGINT);
        usleep(50000);
        ended = waitpid(child, &status, WNOHANG) == child;
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended) << "the drawing did not stop";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), ExitInterrupted);
    std::rewind(err);
    std::string text;
    for (int c; (c = std::fgetc(err)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(err);
    EXPECT_EQ(text, "quorvane plot: interrupted; the partial plot was written to " + png + "\n");
    EXPECT_GT(std::filesystem::file_size(png), 0u);
}

} // namespace
