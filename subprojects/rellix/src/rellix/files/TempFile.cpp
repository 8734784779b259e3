#include "rellix/files/TempFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "rellix/files/InterruptCleanup.h"

namespace Nuvora {
namespace BAM {
namespace {

constexpr const char* UniqueSuffix = ".XXXXXX";

/// The process's umask, read without changing it: setting and restoring it
/// would race with files other threads create meanwhile.
mode_t CurrentUmask()
{
    std::ifstream status{"/proc/self/status"};
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

/// The mode the target is to have: that of the regular file it replaces
/// (lstat: a link under the name is replaced, so its file's mode is not the
/// one being kept), else what the umask leaves of 0666.
mode_t FinalMode(const std::string& target)
{
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    return 0666 & ~CurrentUmask();
}

}  // namespace

TempFile::TempFile(std::string target) : TempFile{target, target + ".tmp"} {}

TempFile::TempFile(std::string target, std::string stem)
    : target_{std::move(target)}, pattern_{std::move(stem) + UniqueSuffix}, temporary_{pattern_}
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
    if (created_) {
        errno = EEXIST;
        return false;
    }
    std::vector<char> name(pattern_.begin(), pattern_.end());
    name.push_back('\0');
    errno = 0;
    const InterruptCleanup::Hold hold;
    // Mode 0600 and O_EXCL: a new file only this process can read so far.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    temporary_ = name.data();
    InterruptCleanup::AddTemporary(this, temporary_);
    fd_ = fd;
    created_ = true;
    // fchmod silently drops a setgid bit the process may not set.
    if (::fchmod(fd_, FinalMode(target_)) != 0) {
        const int error = errno;
        Remove();
        errno = error;
        return false;
    }
    return true;
}

std::string TempFile::DescriptorPath() const
{
    if (fd_ < 0) return {};
    const std::string path = "/proc/self/fd/" + std::to_string(fd_);
    return ::access(path.c_str(), F_OK) == 0 ? path : temporary_;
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
    errno = 0;
    const InterruptCleanup::Hold hold;
    const int result = rename ? rename(temporary_.c_str(), target_.c_str())
                              : ::rename(temporary_.c_str(), target_.c_str());
    if (result != 0) return false;
    InterruptCleanup::Drop(this);
    created_ = false;
    return true;
}

void TempFile::Remove() noexcept
{
    if (fd_ >= 0) ::close(ReleaseDescriptor());
    if (!created_) return;
    const InterruptCleanup::Hold hold;
    ::unlink(temporary_.c_str());
    InterruptCleanup::Drop(this);
    created_ = false;
}

}  // namespace BAM
}  // namespace Nuvora
