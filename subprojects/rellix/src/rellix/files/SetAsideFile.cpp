#include "rellix/files/SetAsideFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace Nuvora {
namespace BAM {

SetAsideFile::SetAsideFile(std::string target) : target_{std::move(target)} {}

SetAsideFile::~SetAsideFile()
{
    const int savedErrno = errno;
    if (IsAside()) PutBack();
    errno = savedErrno;
}

bool SetAsideFile::MoveAside()
{
    if (IsAside()) return true;
    struct stat existing {};
    errno = 0;
    if (::lstat(target_.c_str(), &existing) != 0) return errno == ENOENT;

    // The empty file reserves the name; the rename then replaces it.
    const std::string pattern = target_ + ".previous.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    if (::rename(target_.c_str(), name.data()) != 0) {
        const int error = errno;
        ::unlink(name.data());
        errno = error;
        return false;
    }
    asideName_ = name.data();
    return true;
}

bool SetAsideFile::PutBack()
{
    if (!IsAside()) return true;
    if (::rename(asideName_.c_str(), target_.c_str()) != 0) return false;
    asideName_.clear();
    return true;
}

void SetAsideFile::Discard() noexcept
{
    if (IsAside()) ::unlink(asideName_.c_str());
    asideName_.clear();
}

}  // namespace BAM
}  // namespace Nuvora
