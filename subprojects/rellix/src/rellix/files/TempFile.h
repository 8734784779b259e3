#pragma once

#include <functional>
#include <string>

namespace Nuvora {
namespace BAM {

/// A file made under a temporary name beside its target and moved onto the
/// target only once its owner has completed it; every writer of the project
/// that replaces a file goes through it.
///
/// The temporary file is always a new file of this object's own making
/// (created with O_CREAT|O_EXCL): a file or symbolic link already under the
/// temporary name, say from a killed run, is removed first and never opened,
/// so no write ever reaches another file through a link. The move is a
/// rename, which replaces a link under the target name by the new file
/// instead of writing to what the link points to.
///
/// A new target gets the permission bits that the umask leaves; when the move
/// replaces a regular file, the new file takes that file's permission bits.
///
/// Failures are answered with false and errno set, so that each owner words
/// its own message. Destroying the object removes the temporary file unless
/// it was moved; it never throws.
class TempFile {
public:
    /// Temporary name: the target name followed by ".tmp".
    explicit TempFile(std::string target);
    TempFile(std::string target, std::string temporary);

    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();

    /// Creates the temporary file, empty, for writing. A directory under the
    /// temporary name is left alone and fails the call.
    bool Create();

    /// The descriptor of the created file; -1 before Create() and after
    /// ReleaseDescriptor() or CloseDescriptor().
    int Descriptor() const { return fd_; }
    /// Hands the descriptor to an owner that will close it.
    int ReleaseDescriptor();
    /// Closes the descriptor when this object still holds it.
    bool CloseDescriptor();

    /// Moves a file (std::rename's contract); owners replace it in tests.
    using RenameFunction = std::function<int(const char* from, const char* to)>;

    /// Moves the completed temporary file onto the target name (closing the
    /// descriptor first when it is still held), giving it the permission bits
    /// of a regular file it replaces.
    bool MoveToTarget(const RenameFunction& rename = nullptr);
    /// Gives the temporary file the permission bits of `path` when that is a
    /// regular file, for owners that move the old target aside first.
    void TakeModeOf(const std::string& path) const;
    /// Removes the temporary file now (nothing once it was moved).
    void Remove() noexcept;

    const std::string& TargetFilename() const { return target_; }
    const std::string& TempFilename() const { return temporary_; }

private:
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    bool created_ = false;
};

}  // namespace BAM
}  // namespace Nuvora
