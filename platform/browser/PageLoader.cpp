/*
 * Turns an address into a page's bytes, either from a local file or over http or https through
 * libcurl. LoadPage sorts the address by its prefix and sends it to the about:blank case, to
 * LoadHttp, or through FileUrlPath to LoadFile; anything else with an unknown scheme is refused.
 * Both readers stop at TLoadLimits.MaxBytes. A failure comes back as a TLoadedPage whose Ok is
 * false and whose Error holds the reason. LocalFileOf runs the same path checks that LoadFile
 * makes, but does not read the file.
 */
#include "platform/browser/PageLoader.h"

#include "platform/Conversions.h"
#include "platform/QuorvaneVersion.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>

namespace {

// The own machine is always added to the proxy exclusions, so local servers are never reached
// through a proxy.
constexpr const char* LoopbackHosts = "localhost,127.0.0.1,::1";

// Ok keeps its default false, so every early return through here reads as a failure.
TLoadedPage Failure(std::string error)
{
    TLoadedPage page;
    page.Error = std::move(error);
    return page;
}

std::string TooLarge(const TLoadLimits& limits)
{
    return "the page is larger than the limit of " + std::to_string(limits.MaxBytes) + " bytes";
}

// Gives the value of one hex digit in either case, or -1: '7' gives 7, 'F' and 'f' give 15, 'g'
// gives -1.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Decodes each %XX that has two hex digits and copies anything else unchanged: "%41b" gives "Ab",
// while "%4" and "%zz" stay as written.
std::string PercentDecoded(const std::string& text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            result += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

// True for text that starts like an address with a scheme ("ftp:...").
bool HasScheme(const std::string& address, std::string& scheme)
{
    // At least two characters must come before the colon, so a drive-like "c:\x" is not taken for
    // a scheme, while "ftp:x" gives the scheme "ftp".
    const std::size_t colon = address.find(':');
    if (colon == std::string::npos || colon < 2)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = address[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // The first character must be a letter; later ones may also be digits, '+', '-' or '.'.
        if (!(letter || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))))
            return false;
    }
    scheme = address.substr(0, colon);
    return true;
}

std::string FileUrl(const std::string& path)
{
    std::string url = "file://";
    for (const char c : path) {
        if (c == '%' || c == '#' || c == '?' || c == ' ' || static_cast<unsigned char>(c) < 0x20) {
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", static_cast<unsigned char>(c));
            url += buffer;
        } else {
            url += c;
        }
    }
    return url;
}

// Opens a regular file for reading, or says why it cannot: opened without
// blocking, so a FIFO without a writer cannot hold the load; only regular
// files are read.
int OpenRegularFile(const std::string& path, struct stat& info, std::string& error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    if (fstat(fd, &info) != 0)
        error = std::strerror(errno);
    else if (S_ISDIR(info.st_mode))
        error = "it is a directory";
    else if (!S_ISREG(info.st_mode))
        error = "it is not a regular file";
    else
        return fd;
    close(fd);
    return -1;
}

TLoadedPage LoadFile(const std::string& path, const TLoadLimits& limits)
{
    struct stat info {};
    std::string error;
    const int fd = OpenRegularFile(path, info, error);
    if (fd < 0)
        return Failure(error);
    // The closer closes the descriptor on every return below, including the early failures.
    std::unique_ptr<int, void (*)(int*)> closer(new int(fd), [](int* f) {
        close(*f);
        delete f;
    });
    // This refuses an oversized file before any byte is read; the check inside the loop covers
    // growth after fstat.
    if (static_cast<unsigned long long>(info.st_size) > limits.MaxBytes)
        return Failure(TooLarge(limits));
    TLoadedPage page;
    page.Bytes.reserve(static_cast<std::size_t>(info.st_size));
    // The limit is checked on the way too: the file may grow while it is read.
    char buffer[65536];
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than reported.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Failure(std::strerror(errno));
        if (n == 0)
            break;
        if (page.Bytes.size() + static_cast<std::size_t>(n) > limits.MaxBytes)
            return Failure(TooLarge(limits));
        page.Bytes.append(buffer, static_cast<std::size_t>(n));
    }
    char resolved[PATH_MAX];
    // The page reports the resolved path when realpath succeeds, so symbolic links and ".." do not
    // show up in Url; otherwise it keeps the path as given.
    page.Url = FileUrl(realpath(path.c_str(), resolved) != nullptr ? resolved : path);
    page.Ok = true;
    return page;
}

// The path a file: address names, or why it names none.
bool FileUrlPath(const std::string& address, std::string& path, std::string& error)
{
    // The caller must pass an address that starts with "file:"; the query and fragment are dropped
    // before the path is read.
    std::string rest = address.substr(5); // after "file:"
    const std::size_t end = rest.find_first_of("?#");
    if (end != std::string::npos)
        rest.erase(end);
    if (rest.rfind("//", 0) == 0) {
        rest.erase(0, 2);
        const std::size_t slash = rest.find('/');
        const std::string host = rest.substr(0, slash);
        if (!host.empty() && !SameTextAscii(host, "localhost")) {
            error = "file addresses on other hosts (" + host + ") are not supported";
            return false;
        }
        rest = slash == std::string::npos ? std::string("/") : rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/') {
        error = "a file address needs an absolute path";
        return false;
    }
    path = PercentDecoded(rest);
    // The system would read the path only up to the NUL, another file than the one named.
    if (path.find('\0') != std::string::npos) {
        error = "the path of a file address may not hold a NUL byte (%00)";
        return false;
    }
    return true;
}

TLoadedPage LoadFileUrl(const std::string& address, const TLoadLimits& limits)
{
    std::string path, error;
    if (!FileUrlPath(address, path, error))
        return Failure(error);
    return LoadFile(path, limits);
}

// Response headers larger than this are refused (the network library's own
// limit for one header line is 100 KiB).
constexpr std::size_t MaxHeaderBytes = 100u * 1024u;
constexpr int MaxRedirects = 10;

// Holds the state of one transfer (one hop), shared by the body and header callbacks through
// libcurl's user pointer. Bytes points into the page being built.
struct TTransfer {
    std::string* Bytes = nullptr;
    std::size_t MaxBytes = 0;
    CURL* Curl = nullptr;
    bool TooLarge = false;
    bool Started = false;
    std::size_t HeaderBytes = 0;
    bool HeadersTooLarge = false;
    std::string ContentEncoding;
};

// Room for n more bytes. The announced length is reserved when there is one
// within the limit; a body of unknown length that passes 1 MiB gets room up
// to the limit at once: pages not yet written take no memory, and the body
// is never copied to a block twice its size on the way.
void MakeRoom(TTransfer& transfer, std::size_t n)
{
    std::string& bytes = *transfer.Bytes;
    if (!transfer.Started) {
        transfer.Started = true;
        curl_off_t length = -1;
        // The announced length is trusted for reserving only when no Content-Encoding was sent,
        // because with one it counts compressed bytes and not the decoded body.
        if (curl_easy_getinfo(transfer.Curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
            length > 0 && static_cast<unsigned long long>(length) <= transfer.MaxBytes &&
            transfer.ContentEncoding.empty())
            bytes.reserve(static_cast<std::size_t>(length));
    }
    constexpr std::size_t small = 1u << 20;
    const std::size_t needed = bytes.size() + n;
    if (needed <= bytes.capacity())
        return;
    // Below 1 MiB the capacity at least doubles (16 KiB then 32 KiB); past that it jumps straight
    // to MaxBytes, the default being 256 MiB.
    bytes.reserve(needed <= small ? std::max(needed, 2 * bytes.capacity()) : std::max(needed, transfer.MaxBytes));
}

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<TTransfer*>(user);
    const std::size_t n = size * count;
    // Returning fewer bytes than were given makes libcurl abort; TooLarge lets the caller tell
    // this from other write errors.
    if (transfer->Bytes->size() + n > transfer->MaxBytes) {
        transfer->TooLarge = true;
        return 0; // ends the transfer with a write error
    }
    // Room made ahead only saves copies; where it cannot be had (a limit
    // beyond the memory), the string grows as it needs. No exception may
    // pass through the network library's frames.
    try {
        MakeRoom(*transfer, n);
    } catch (const std::exception&) {
    }
    transfer->Bytes->append(data, n);
    return n;
}

// Returns the value of a header line whose name matches, trimmed: "Content-Encoding:  gzip\r\n"
// gives "gzip"; on a mismatch it gives an empty string.
std::string TrimmedHeaderValue(const char* data, std::size_t n, const char* name)
{
    const std::string line(data, n);
    if (!StartsWithTextAscii(line, name))
        return {};
    std::string value = line.substr(std::strlen(name));
    const std::size_t start = value.find_first_not_of(" \t");
    const std::size_t end = value.find_last_not_of(" \t\r\n");
    return start == std::string::npos ? std::string() : value.substr(start, end - start + 1);
}

std::size_t ReceiveHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<TTransfer*>(user);
    const std::size_t n = size * count;
    // The count covers all header lines of this hop, so many small lines are bounded as well as
    // one large one.
    transfer->HeaderBytes += n;
    if (transfer->HeaderBytes > MaxHeaderBytes) {
        transfer->HeadersTooLarge = true;
        return 0;
    }
    // The n >= 17 test keeps the 17-byte view inside the data given.
    if (n >= 17 && StartsWithTextAscii(std::string_view(data, 17), "content-encoding:"))
        transfer->ContentEncoding = TrimmedHeaderValue(data, n, "content-encoding:");
    return n;
}

std::string Scheme(const std::string& address)
{
    std::string scheme;
    if (!HasScheme(address, scheme))
        return {};
    return AnsiLowerCase(scheme);
}

// Why the transfer failed, in words that say what went wrong.
std::string TransferError(CURLcode result, const char* error, const TTransfer& transfer)
{
    // CURLE_OUT_OF_MEMORY without a text is what the network library reports
    // for one header line above its own limit.
    if (transfer.HeadersTooLarge || (result == CURLE_OUT_OF_MEMORY && error[0] == '\0'))
        return "the server's response headers exceed the limit of " + std::to_string(MaxHeaderBytes) + " bytes";
    // A size overflow was already handled by the caller, so a write error left over while an
    // encoding is set is put down to decoding.
    if (result == CURLE_BAD_CONTENT_ENCODING || (result == CURLE_WRITE_ERROR && !transfer.ContentEncoding.empty()))
        return "the body cannot be decoded as its Content-Encoding (" +
               (transfer.ContentEncoding.empty() ? std::string("unknown") : transfer.ContentEncoding) + ") says";
    // What the TLS library says when the first bytes of the answer are no
    // TLS record: the server speaks something else on this port, most often
    // plain http.
    if (result == CURLE_SSL_CONNECT_ERROR && std::strstr(error, "wrong version number") != nullptr)
        return "the server did not answer in TLS (does it speak plain http on this port?)";
    // libcurl's error buffer holds the more specific text when it has one; otherwise the generic
    // text for the code is used.
    return error[0] != '\0' ? std::string(error) : std::string(curl_easy_strerror(result));
}

TLoadedPage LoadHttp(const std::string& address, const TLoadLimits& limits)
{
    static std::once_flag initialised;
    // curl_global_init is not safe to race, so it runs once per process, on the first http load.
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return Failure("the network library could not be started");
    TLoadedPage page;
    char error[CURL_ERROR_SIZE] = "";
    CURL* c = curl.get();
    const std::string exclusions = ProxyExclusionList();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    // With no signals, libcurl's timeouts cannot disturb other threads of the process.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Redirects are followed here, hop by hop, so each can be judged.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl refuses at once a body whose announced size is above the limit; Receive still checks
    // the bytes that actually arrive.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.MaxBytes));
    // An empty string makes libcurl offer every encoding it supports and decode the body before
    // Receive sees it.
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Quorvane/" QUORVANE_VERSION_SHORT);
    // libcurl keeps the pointer and does not copy the string, so exclusions must live until the
    // transfers finish; it is a local that outlives the loop.
    curl_easy_setopt(c, CURLOPT_NOPROXY, exclusions.c_str());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Receive);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &ReceiveHeader);
    // One deadline covers all hops, so redirects cannot stretch the total time past
    // TimeoutSeconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.TimeoutSeconds);
    std::string url = address;
    for (int hop = 0;; ++hop) {
        // Any body a redirect answer wrote is thrown away, and a fresh TTransfer resets the header
        // count and encoding for each hop.
        page.Bytes.clear();
        TTransfer transfer;
        transfer.Bytes = &page.Bytes;
        transfer.MaxBytes = limits.MaxBytes;
        transfer.Curl = c;
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Failure("the transfer timed out after " + std::to_string(limits.TimeoutSeconds) + " seconds");
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        error[0] = '\0';
        const CURLcode result = curl_easy_perform(c);
        if (transfer.TooLarge || result == CURLE_FILESIZE_EXCEEDED)
            return Failure(TooLarge(limits));
        if (result != CURLE_OK)
            return Failure(TransferError(result, error, transfer));
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        // Hop 0 is the first request, so redirects at hops 0 to 9 are followed and one at hop 10
        // fails: ten redirects at most.
        if (status >= 300 && status < 400 && curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
            location != nullptr) {
            const std::string next = location;
            if (hop == MaxRedirects)
                return Failure("the address redirected more than " + std::to_string(MaxRedirects) + " times");
            // Each hop is judged against the address it came from, so an https-to-http step
            // anywhere in the chain is refused.
            const std::string refusal = RedirectRefusal(url, next);
            if (!refusal.empty())
                return Failure(refusal);
            url = next;
            continue;
        }
        if (status >= 400)
            return Failure("the server answered with HTTP status " + std::to_string(status));
        break;
    }
    char* type = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type != nullptr)
        page.ContentType = type;
    // Url is the last address fetched, after all redirects.
    page.Url = url;
    page.Ok = true;
    return page;
}

} // namespace

std::string RedirectRefusal(const std::string& from, const std::string& to)
{
    // Scheme gives lower case, so "HTTPS:" counts as https; a target without a scheme gives an
    // empty scheme and is refused.
    const std::string target = Scheme(to);
    if (target != "http" && target != "https")
        return "the redirect to " + AddressForMessages(to) + " was refused: only http and https are followed";
    if (Scheme(from) == "https" && target == "http")
        return "the redirect from https to " + AddressForMessages(to) + " was refused: it would drop the encryption";
    return {};
}

std::string AddressForMessages(const std::string& address)
{
    const std::size_t slashes = address.find("://");
    if (slashes == std::string::npos)
        return address;
    const std::size_t hostStart = slashes + 3;
    const std::size_t hostEnd = address.find_first_of("/?#", hostStart);
    const std::size_t at = address.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
    if (at == std::string::npos || at < hostStart)
        return address;
    const std::size_t colon = address.find(':', hostStart);
    if (colon == std::string::npos || colon > at)
        return address;
    return address.substr(0, colon + 1) + "***" + address.substr(at);
}

// The hosts the environment keeps away from the proxy, and the own machine.
std::string ProxyExclusionList()
{
    // The lower-case variable wins; the upper-case one is read only when the lower-case one is
    // unset or empty.
    const char* variable = std::getenv("no_proxy");
    if (variable == nullptr || *variable == '\0')
        variable = std::getenv("NO_PROXY");
    std::string list = variable != nullptr ? variable : "";
    const std::size_t start = list.find_first_not_of(" \t");
    const std::size_t end = list.find_last_not_of(" \t");
    list = start == std::string::npos ? std::string() : list.substr(start, end - start + 1);
    if (list == "*")
        return list;
    return list.empty() ? std::string(LoopbackHosts) : list + "," + LoopbackHosts;
}

TLoadedPage LoadPage(const std::string& address, const TLoadLimits& limits)
{
    if (address.empty())
        return Failure("no address given");
    if (StartsWithTextAscii(address, "about:")) {
        if (!SameTextAscii(address, "about:blank"))
            return Failure("only about:blank is known");
        TLoadedPage page;
        page.Ok = true;
        page.Url = "about:blank";
        return page;
    }
    if (StartsWithTextAscii(address, "http://") || StartsWithTextAscii(address, "https://"))
        return LoadHttp(address, limits);
    if (StartsWithTextAscii(address, "file:"))
        return LoadFileUrl(address, limits);
    // An address with an unknown scheme is loaded as a path only when a file of that exact name
    // exists.
    if (const std::string refusal = UnsupportedScheme(address); !refusal.empty())
        return Failure(refusal);
    return LoadFile(address, limits);
}

std::string UnsupportedScheme(const std::string& address)
{
    std::string scheme;
    struct stat info {};
    // The stat check lets a relative path such as "ab:c" through when it names an existing entry.
    if (HasScheme(address, scheme) && !StartsWithTextAscii(address, "about:") &&
        !StartsWithTextAscii(address, "http://") && !StartsWithTextAscii(address, "https://") &&
        !StartsWithTextAscii(address, "file:") && stat(address.c_str(), &info) != 0)
        return "addresses of the kind " + scheme + ": are not supported";
    return {};
}

TLocalFile LocalFileOf(const std::string& address)
{
    TLocalFile file;
    // Http, about and unknown-scheme addresses leave Local false and set no Error.
    if (address.empty() || StartsWithTextAscii(address, "about:") || StartsWithTextAscii(address, "http://") ||
        StartsWithTextAscii(address, "https://") || !UnsupportedScheme(address).empty())
        return file;
    // From here Local is true even when Error is set; Path is filled only when a regular file
    // could be opened.
    file.Local = true;
    std::string path = address;
    if (StartsWithTextAscii(address, "file:") && !FileUrlPath(address, path, file.Error))
        return file;
    struct stat info {};
    const int fd = OpenRegularFile(path, info, file.Error);
    if (fd < 0)
        return file;
    close(fd);
    char resolved[PATH_MAX];
    file.Path = realpath(path.c_str(), resolved) != nullptr ? resolved : path;
    return file;
}
