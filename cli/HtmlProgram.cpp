#include "cli/HtmlCommand.h"

#include <cerrno>
#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Where a helper program may be: beside the running program (the build
// tree, or an installation into one folder), then the libexec folder
// relative to it (a moved installation), then the libexec folder it was
// installed to.
std::vector<std::string> HtmlProgramPaths(const std::string& program)
{
    std::vector<std::string> paths;
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        std::string folder(self, static_cast<std::size_t>(length));
        folder.erase(folder.rfind('/') + 1);
        paths.push_back(folder + program);
        paths.push_back(folder + QUORVANE_RELATIVE_LIBEXEC_DIR "/" + program);
    }
    paths.push_back(std::string(QUORVANE_LIBEXEC_DIR "/") + program);
    return paths;
}

} // namespace

int StartHtmlProgram(const THtmlOptions& options, const std::vector<std::string>& args, TCliStreams& io)
{
    const bool web = options.Engine == "web";
    std::string program = web ? "quorvane-html-web" : "quorvane-html";
    // Nothing held in this process's buffers may be lost by the exec.
    io.Out.flush();
    io.Err.flush();
    std::vector<std::string> copies = args;
    std::vector<char*> argv{program.data()};
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // A missing candidate is passed over; any other failure is the one to report.
    int error = ENOENT;
    for (const std::string& path : HtmlProgramPaths(program)) {
        execv(path.c_str(), argv.data());
        if (errno != ENOENT || error == ENOENT)
            error = errno;
    }
    ReportIoError(io, HtmlName,
                  "cannot start " + program +
                      (web && error == ENOENT ? " (the web engine comes in the package quorvane-webengine)" : ""),
                  error);
    return ExitUnavailable;
}
