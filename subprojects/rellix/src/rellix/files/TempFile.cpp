#include "rellix/files/TempFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace Nuvora {
namespace BAM {
namespace {

/// Another process may put a file back under the name between the removal
/// and the creation; after a few rounds of that, give up.
constexpr int CreateAttempts = 4;

}  // namespace

TempFile::TempFile(std::string target) : TempFile{target, target + ".tmp"} {}

TempFile::TempFile(std::string target, std::string temporary)
    : target_{std::move(target)}, temporary_{std::move(temporary)}
{
}

TempFile::~TempFile()
{
    const int savedErrno = errno;  // owners word their messages from errno after this
    Remove();
    errno = savedErrno;
}

bool TempFile::Create()
{
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        errno = 0;
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            created_ = true;
            return true;
        }
        if (errno != EEXIST) return false;
        // unlink takes the name away, never the file a link points to; it
        // fails for a directory, which is then reported.
        if (::unlink(temporary_.c_str()) != 0 && errno != ENOENT) return false;
    }
    errno = EEXIST;
    return false;
}

int TempFile::ReleaseDescriptor()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool TempFile::CloseDescriptor()
{
    if (fd_ < 0) return true;
    const int fd = ReleaseDescriptor();
    errno = 0;
    return ::close(fd) == 0;
}

bool TempFile::MoveToTarget(const RenameFunction& rename)
{
    if (!created_) {
        errno = ENOENT;
        return false;
    }
    if (!CloseDescriptor()) return false;
    TakeModeOf(target_);
    errno = 0;
    const int result = rename ? rename(temporary_.c_str(), target_.c_str())
                              : ::rename(temporary_.c_str(), target_.c_str());
    if (result != 0) return false;
    created_ = false;
    return true;
}

void TempFile::TakeModeOf(const std::string& path) const
{
    // lstat: a link under the name is replaced, so its file's mode is not
    // the one being kept.
    struct stat existing {};
    if (created_ && ::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::chmod(temporary_.c_str(), existing.st_mode & 0777);
}

void TempFile::Remove() noexcept
{
    if (fd_ >= 0) ::close(ReleaseDescriptor());
    if (created_) ::unlink(temporary_.c_str());
    created_ = false;
}

}  // namespace BAM
}  // namespace Nuvora
