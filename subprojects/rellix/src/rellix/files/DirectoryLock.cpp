/*
 * Locks a folder by taking flock on the folder's own descriptor in the constructor and closing
 * that descriptor in the destructor. A failed open or lock leaves fd_ at -1, which Held() reports.
 */
#include "rellix/files/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace Nuvora {
namespace BAM {

DirectoryLock::DirectoryLock(const std::string& directory)
{
    // Restored at the end, so that taking the lock, whether it fails or not, leaves the caller's
    // errno as it was.
    const int savedErrno = errno;
    fd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ >= 0) {
        int result = 0;
        do {
            result = ::flock(fd_, LOCK_EX);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    errno = savedErrno;
}

DirectoryLock DirectoryLock::OnFolderOf(const std::string& file)
{
    const std::string folder = std::filesystem::path{file}.parent_path().string();
    // The parent of a bare name such as "out.txt" is empty, so "." is locked instead.
    return DirectoryLock{folder.empty() ? "." : folder};
}

DirectoryLock::~DirectoryLock()
{
    // Closing the last descriptor of the open folder releases the lock.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace BAM
}  // namespace Nuvora
