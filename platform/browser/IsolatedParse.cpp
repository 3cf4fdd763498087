#include "platform/browser/IsolatedParse.h"

#include "platform/browser/ElementSerializer.h"
#include "platform/browser/PageParse.h"

#include <gumbo.h>

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QUORVANE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define QUORVANE_SANITIZED 1
#endif
#endif

namespace {

// Exit statuses of the parsing child.
constexpr int ExitDone = 0;
constexpr int ExitMemory = 3;
constexpr int ExitWrite = 4;

// Bytes the child's parser holds; the child is single-threaded.
struct TParserBudget {
    std::size_t Live = 0;
    std::size_t Max = 0;
};

void* CountingAllocate(void* userdata, std::size_t size)
{
    auto* budget = static_cast<TParserBudget*>(userdata);
    void* block = std::malloc(size);
    if (block == nullptr)
        _exit(ExitMemory);
    budget->Live += malloc_usable_size(block);
    // The parser cannot recover from a failed allocation, so the child ends
    // here and the parent reports the budget.
    if (budget->Live > budget->Max)
        _exit(ExitMemory);
    return block;
}

void CountingFree(void* userdata, void* block)
{
    if (block == nullptr)
        return;
    static_cast<TParserBudget*>(userdata)->Live -= malloc_usable_size(block);
    std::free(block);
}

// Moves size bytes through a read or a write call, piece by piece as the
// pipe takes them, retrying after a signal; false at an error or the end.
template <typename TData, typename TTransfer>
bool TransferAll(TData* data, std::size_t size, TTransfer transfer)
{
    while (size > 0) {
        const ssize_t n = transfer(data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    return TransferAll(data, size, [fd](const char* d, std::size_t s) { return write(fd, d, s); });
}

// A text goes through the pipe in pieces, each after its length, and ends
// with a length of 0; so the child can send a text as it makes it.
bool WritePiece(int fd, std::string_view piece)
{
    const std::uint64_t size = piece.size();
    return WriteAll(fd, reinterpret_cast<const char*>(&size), sizeof size) && WriteAll(fd, piece.data(), piece.size());
}

bool WriteText(int fd, std::string_view text) { return (text.empty() || WritePiece(fd, text)) && WritePiece(fd, {}); }

// Makes a text with write and sends it as it is made.
template <typename TWrite>
bool SendText(int fd, TWrite write)
{
    TTextSink sink([fd](std::string_view piece) {
        if (!WritePiece(fd, piece))
            _exit(ExitWrite);
    });
    write(sink);
    sink.Finish();
    return WritePiece(fd, {});
}

#ifndef QUORVANE_SANITIZED
// Address space the child has at the start, so its limit can be set above it.
std::size_t CurrentAddressSpace()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    unsigned long pages = 0;
    const int read = std::fscanf(statm, "%lu", &pages);
    std::fclose(statm);
    return read == 1 ? pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}
#endif

[[noreturn]] void RunChild(std::string_view markup, const TParseLimits& limits, int fd)
{
    const rlim_t cpu = limits.CpuSeconds;
    const rlimit cpuLimit{cpu, cpu + 1};
    setrlimit(RLIMIT_CPU, &cpuLimit);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
#ifndef QUORVANE_SANITIZED
    // A backstop for what the parser's own allocations do not count: the
    // document's texts, which are smaller than the tree they come from.
    if (const std::size_t base = CurrentAddressSpace(); base > 0) {
        const rlim_t space = base + markup.size() + limits.MaxParserBytes + limits.MaxParserBytes / 2 + (64u << 20);
        const rlimit spaceLimit{space, space};
        setrlimit(RLIMIT_AS, &spaceLimit);
    }
#endif
    try {
        TParserBudget budget{0, limits.MaxParserBytes};
        GumboOptions options = kGumboDefaultOptions;
        options.allocator = &CountingAllocate;
        options.deallocator = &CountingFree;
        options.userdata = &budget;
        // The process ends right after the answer, which frees the tree.
        const TParsedPage page(markup, options, TParseTree::LeaveToExit);
        const GumboNode* body = page.Body();
        const bool written =
            WriteAll(fd, body != nullptr ? "B" : "N", 1) && WriteText(fd, page.Title()) &&
            WriteText(fd, page.BaseHref()) &&
            (body == nullptr ||
             (WriteText(fd, ElementName(body)) &&
              SendText(fd, [body](TTextSink& sink) { WriteInnerHtml(body, sink); }) &&
              SendText(fd, [body](TTextSink& sink) { WriteInnerText(body, sink); })));
        _exit(written ? ExitDone : ExitWrite);
    } catch (const std::bad_alloc&) {
        _exit(ExitMemory);
    } catch (...) {
        _exit(ExitWrite);
    }
}

// Reads the child's answer as it comes, so the child never blocks on a full pipe.
class TReader {
public:
    explicit TReader(int fd) : FFd(fd) {}

    bool Read(char* data, std::size_t size)
    {
        return TransferAll(data, size, [this](char* d, std::size_t s) { return read(FFd, d, s); });
    }

    bool ReadText(std::string& text, std::size_t maxSize)
    {
        text.clear();
        while (true) {
            std::uint64_t size = 0;
            if (!Read(reinterpret_cast<char*>(&size), sizeof size) || size > maxSize - text.size())
                return false;
            if (size == 0)
                return true;
            const std::size_t at = text.size();
            text.resize(at + static_cast<std::size_t>(size));
            if (!Read(text.data() + at, static_cast<std::size_t>(size)))
                return false;
        }
    }

    // Reads and drops whatever is left, up to the end of the pipe.
    void Drain()
    {
        char buffer[4096];
        while (true) {
            const ssize_t n = read(FFd, buffer, sizeof buffer);
            if (n > 0 || (n < 0 && errno == EINTR))
                continue;
            break;
        }
    }

private:
    int FFd;
};

std::string MiB(std::size_t bytes) { return std::to_string(bytes / (1024u * 1024u)) + " MiB"; }

} // namespace

TParseOutcome ParseIsolated(std::string markup, const TParseLimits& limits)
{
    TParseOutcome outcome;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        outcome.Error = std::string("the parser could not be started: ") + std::strerror(errno);
        return outcome;
    }
    const pid_t child = fork();
    if (child < 0) {
        outcome.Error = std::string("the parser could not be started: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return outcome;
    }
    if (child == 0) {
        close(fds[0]);
        RunChild(markup, limits, fds[1]);
    }
    close(fds[1]);
    // The child has its own copy now; this process need not hold the page
    // while the child parses it.
    std::string().swap(markup);
    // No text of the document is longer than what the parser could hold.
    const std::size_t maxText = limits.MaxParserBytes + limits.MaxParserBytes / 2;
    TReader reader(fds[0]);
    char kind = 0;
    std::string title, baseHref, tagName, innerHtml, innerText;
    bool complete = reader.Read(&kind, 1) && (kind == 'B' || kind == 'N') && reader.ReadText(title, maxText) &&
                    reader.ReadText(baseHref, maxText);
    if (complete && kind == 'B')
        complete = reader.ReadText(tagName, maxText) && reader.ReadText(innerHtml, maxText) &&
                   reader.ReadText(innerText, maxText);
    reader.Drain();
    close(fds[0]);
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == ExitDone && complete) {
        std::unique_ptr<THTMLElement> body;
        if (kind == 'B')
            body = std::make_unique<THTMLElement>(std::move(tagName), std::move(innerHtml), std::move(innerText));
        outcome.Document = std::make_unique<THTMLDocument>(std::move(title), std::move(body), std::move(baseHref));
        return outcome;
    }
    // The processor limit kills with SIGKILL once its hard limit passes, as
    // the system does when memory runs out; the time used tells them apart.
    const double cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    const bool outOfTime = WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU ||
                                                   (WTERMSIG(status) == SIGKILL && cpuSeconds >= limits.CpuSeconds));
    if (outOfTime)
        outcome.Error = "parsing the page takes more than the limit of " + std::to_string(limits.CpuSeconds) +
                        (limits.CpuSeconds == 1 ? " second" : " seconds") + " of processor time";
    else if (WIFEXITED(status) && WEXITSTATUS(status) == ExitMemory)
        outcome.Error = "parsing the page needs more than the limit of " + MiB(limits.MaxParserBytes) + " of memory";
    else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        outcome.Error = "the parser was stopped by the system, most likely for lack of memory";
    else if (WIFSIGNALED(status))
        outcome.Error = std::string("the parser failed (") + strsignal(WTERMSIG(status)) + ")";
    else
        outcome.Error = "the parser failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    return outcome;
}
