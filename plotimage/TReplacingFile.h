#pragma once

#include <string>

/// A file written under a temporary name beside its target and renamed over
/// the target only when complete, so a failed or abandoned write leaves the
/// previous file as it was and no partial file behind. A target that exists
/// but is no regular file (a device, a pipe) is written in place.
class TReplacingFile {
public:
    /// Creates the temporary file next to target (a symbolic link is
    /// followed); raises Exception with the reason when it cannot.
    explicit TReplacingFile(const std::string& target);
    /// Removes the temporary file unless Commit succeeded.
    ~TReplacingFile();
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    /// The path to write the contents to.
    const std::string& Path() const { return FPath; }
    /// A message about writing Path() with the target's name in place of the
    /// temporary one, which means nothing to the user.
    std::string NamedAsTarget(std::string message) const;

    /// Puts the written file in place of the target: syncs it to disk, gives
    /// it the target's permissions (new files: those the umask allows) and
    /// renames it over the target. Raises Exception with the reason.
    void Commit();

private:
    std::string FName;   // as the caller gave it, for messages
    std::string FTarget; // the file to replace, links resolved
    std::string FPath;
    int FDescriptor = -1;
    unsigned FMode = 0;
    bool FInPlace = false;
    bool FCommitted = false;
};
