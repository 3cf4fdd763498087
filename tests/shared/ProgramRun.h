#pragma once

// Runs the quorvane program (or another) as a child process, for what only
// a real process shows: full devices, closed pipes, terminals, signals,
// limits and the environment it starts with.
#ifndef QUORVANE_PROGRAM
#error "The test target defines QUORVANE_PROGRAM, the quorvane program it runs."
#endif

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

/// What one run of a program left: its exit status and both outputs.
struct TProgramRun {
    int Status = -1; // -1 when the program did not exit by itself
    std::string Out;
    std::string Err;
};

namespace ProgramRunDetail {

inline std::string TextOf(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

} // namespace ProgramRunDetail

/// Runs program on args with standard input from /dev/null and both outputs
/// caught. setUp runs in the child before the program starts, to put other
/// streams, signals, limits or environment in place; an output it redirects
/// is not caught.
inline TProgramRun RunProgram(
    const std::vector<std::string>& args, const std::function<void()>& setUp = [] {},
    const std::string& program = QUORVANE_PROGRAM)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    if (out == nullptr || err == nullptr)
        return {-1, "", "no temporary file"};
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        dup2(fileno(out), STDOUT_FILENO);
        dup2(fileno(err), STDERR_FILENO);
        setUp();
        std::vector<std::string> copies = args;
        std::string path = program;
        std::vector<char*> argv{path.data()};
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ProgramRunDetail::TextOf(out), ProgramRunDetail::TextOf(err)};
}
