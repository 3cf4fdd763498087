// The quorvane program run as a child process, for what only real standard
// streams show: a full device, a closed pipe, an unreadable input, a process
// out of memory.
#include "cli/Cli.h"
#include "tests/shared/ScratchPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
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

struct TChildRun {
    int Status; // the exit status; -1 when the child did not exit by itself
    std::string Err;
};

// Runs the program on args; setUp runs in the child before the program
// starts, to put its standard streams, signals and limits in place.
// Standard input is /dev/null unless setUp replaces it.
TChildRun RunProgram(const std::vector<std::string>& args, const std::function<void()>& setUp)
{
    std::FILE* err = std::tmpfile();
    if (!err)
        return {-1, "no temporary file"};
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        dup2(fileno(err), STDERR_FILENO);
        setUp();
        std::vector<char*> argv;
        std::string program = QUORVANE_PROGRAM;
        std::vector<std::string> copies = args;
        argv.push_back(program.data());
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::rewind(err);
    std::string text;
    for (int c; (c = std::fgetc(err)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(err);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

void OutputTo(const char* path)
{
    const int fd = open(path, O_WRONLY);
    dup2(fd, STDOUT_FILENO);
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
        {"--version"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.size() > 1 ? args[0] + " " + args[1] : args[0]);
        const TChildRun r = RunProgram(args, [] { OutputTo("/dev/full"); });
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
    const TChildRun r = RunProgram({"eval"}, [&] {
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

TEST_F(Output, AnUnreadableInputIsReported)
{
    const int folder = open(Folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    const TChildRun r = RunProgram({"eval"}, [&] { dup2(folder, STDIN_FILENO); });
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
    const TChildRun r = RunProgram({"plot", "--width", "16384", "--height", "16384", "-o", png}, [] {
        const rlimit limit{512u << 20, 512u << 20};
        setrlimit(RLIMIT_AS, &limit);
    });
    EXPECT_EQ(r.Status, ExitNoMemory);
    EXPECT_EQ(r.Err, "quorvane: out of memory\n");
    EXPECT_FALSE(std::filesystem::exists(png));
}

} // namespace
