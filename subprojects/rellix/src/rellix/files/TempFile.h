#pragma once

#include <functional>
#include <string>

namespace Nuvora {
namespace BAM {

/// A file made under a temporary name beside its target and moved onto the
/// target only once its owner has completed it; every writer of the project
/// that replaces a file goes through it.
///
/// The temporary file is always a new file of this object's own making,
/// under a name unique to it (the stem followed by "." and six random
/// characters, created exclusively as mkstemp does): no write ever reaches
/// another file through a link, and two runs writing the same target never
/// touch each other's temporary files. Only the file this object created is
/// ever removed. The move is a rename, which replaces a link under the target
/// name by the new file instead of writing to what the link points to.
///
/// The file is created readable by its owner only and given its final mode
/// before anything is written to it: the permission bits of the regular file
/// under the target name (setgid included where the process may set it), or
/// those the umask leaves for a new file. So the bytes of a private file are
/// never readable by others while they are written.
///
/// Failures are answered with false and errno set, so that each owner words
/// its own message. Destroying the object removes the temporary file unless
/// it was moved; it never throws. An interrupt removes it too (see
/// InterruptCleanup).
class TempFile {
public:
    /// Temporary name: the target name followed by ".tmp." and six random
    /// characters.
    explicit TempFile(std::string target);
    /// Temporary name: the stem followed by "." and six random characters.
    TempFile(std::string target, std::string stem);

    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();

    /// Creates the temporary file, empty, for writing, with its final mode.
    bool Create();

    /// The descriptor of the created file; -1 before Create() and after
    /// ReleaseDescriptor() or CloseDescriptor().
    int Descriptor() const { return fd_; }
    /// A name that reaches the created file through the descriptor
    /// ("/proc/self/fd/N"), for writers that open their output by name.
    /// Opened while the descriptor is held, it is this file even once an
    /// interrupt's cleanup has removed it: late writes then reach the removed
    /// file and never make a new one under the temporary name. Empty when the
    /// descriptor is not held; the temporary name where /proc is missing.
    std::string DescriptorPath() const;
    /// Hands the descriptor to an owner that will close it.
    int ReleaseDescriptor();
    /// Closes the descriptor when this object still holds it.
    bool CloseDescriptor();

    /// Moves a file (std::rename's contract); owners replace it in tests.
    using RenameFunction = std::function<int(const char* from, const char* to)>;

    /// Moves the completed temporary file onto the target name, closing the
    /// descriptor first when it is still held.
    bool MoveToTarget(const RenameFunction& rename = nullptr);
    /// Removes the temporary file now (nothing once it was moved).
    void Remove() noexcept;

    const std::string& TargetFilename() const { return target_; }
    /// The name of the created file; before Create(), its pattern.
    const std::string& TempFilename() const { return temporary_; }

private:
    std::string target_;
    std::string pattern_;
    std::string temporary_;
    int fd_ = -1;
    bool created_ = false;
};

}  // namespace BAM
}  // namespace Nuvora
