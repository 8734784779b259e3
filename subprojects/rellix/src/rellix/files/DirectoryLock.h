#pragma once

#include <string>

namespace Nuvora {
namespace BAM {

/// An exclusive advisory lock on a folder (flock on the folder itself), held
/// for this object's life, under which a run moves a set of outputs into
/// place so that two runs' sets never interleave.
///
/// The folder is locked rather than a lock file beside the outputs: there is
/// then nothing to create, leave behind after a kill, or find taken by
/// another user. The lock only orders runs that take it; it is not a
/// guarantee against other writers. Where the folder cannot be opened or the
/// file system refuses the lock, the moves go on unlocked: losing the run's
/// output for want of an ordering aid would be the worse failure.
class DirectoryLock {
public:
    /// Waits until the lock on the folder is this process's.
    explicit DirectoryLock(const std::string& directory);
    /// The lock on the folder that holds `file` ("." for a bare name).
    static DirectoryLock OnFolderOf(const std::string& file);
    ~DirectoryLock();

    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    /// False when the moves go on unlocked (see the class comment).
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace BAM
}  // namespace Nuvora
