/*
 * Writes beside the target and renames over it: the constructor settles the real target, keeps its
 * permissions and creates the temporary file in the same folder, so the rename stays within one
 * file system. Commit syncs, sets the mode, closes and renames in that order, and the destructor
 * removes a temporary file that was not committed.
 */
#include "plotimage/TReplacingFile.h"

#include "platform/Exception.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error)
{
    throw Exception("Cannot " + what + " " + path + ": " + std::strerror(error));
}

// "plots/a.png" gives "plots", "/a.png" gives "/", and "a.png" gives ".".
std::string Folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Best effort: makes the rename itself survive a crash.
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

TReplacingFile::TReplacingFile(const std::string& target) : FName(target), FTarget(target)
{
    // The file a link points to is the one to replace, not the link.
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // When the link cannot be resolved, FTarget stays the link's own path.
        if (char* resolved = realpath(target.c_str(), nullptr)) {
            FTarget = resolved;
            std::free(resolved);
        }
    }
    if (stat(FTarget.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            FInPlace = true;
            FPath = FTarget;
            return;
        }
        FMode = st.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is set and put back at once; a umask of
        // 022 gives 0644.
        const mode_t mask = umask(0);
        umask(mask);
        FMode = 0666 & ~mask;
    }
    std::string name = Folder(FTarget) + "/.quorvane-XXXXXX";
    // mkostemp replaces the X's of name in place and creates the file with mode 0600, which is why
    // Commit applies FMode.
    FDescriptor = mkostemp(name.data(), O_CLOEXEC);
    if (FDescriptor < 0)
        Fail("create a temporary file for", target, errno);
    FPath = name;
}

TReplacingFile::~TReplacingFile()
{
    if (FDescriptor >= 0)
        close(FDescriptor);
    if (!FInPlace && !FCommitted && !FPath.empty())
        unlink(FPath.c_str());
}

std::string TReplacingFile::NamedAsTarget(std::string message) const
{
    if (FPath.empty())
        return message;
    // Searching on after the inserted name keeps a name that itself contains the temporary path
    // from being replaced again.
    for (std::size_t at = message.find(FPath); at != std::string::npos; at = message.find(FPath, at + FName.size()))
        message.replace(at, FPath.size(), FName);
    return message;
}

void TReplacingFile::Commit()
{
    if (FInPlace || FCommitted)
        return;
    if (fsync(FDescriptor) != 0)
        Fail("write", FName, errno);
    if (fchmod(FDescriptor, static_cast<mode_t>(FMode)) != 0)
        Fail("set the permissions of", FName, errno);
    const int fd = FDescriptor;
    // Cleared before close so the destructor never closes it twice, even when close fails; the
    // temporary file is then still removed.
    FDescriptor = -1;
    if (close(fd) != 0)
        Fail("write", FName, errno);
    if (rename(FPath.c_str(), FTarget.c_str()) != 0)
        Fail("replace", FName, errno);
    FCommitted = true;
    SyncFolder(Folder(FTarget));
}
