/*
 * Moves whatever stands under a target name to a unique sibling name, and later moves it back.
 * MoveAside reserves that name with mkostemp and then renames the target over the empty
 * reservation. PutBack renames it back, Discard unlinks it, and the destructor calls PutBack for a
 * file that is still aside. A non-empty asideName_ is the only mark that a file is aside. Each
 * successful move is registered with, or dropped from, InterruptCleanup while an
 * InterruptCleanup::Hold is in scope.
 */
#include "rellix/files/SetAsideFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "rellix/files/InterruptCleanup.h"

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
    // A missing target (ENOENT) counts as success with nothing set aside; any other lstat failure
    // is reported as a failure.
    if (::lstat(target_.c_str(), &existing) != 0) return errno == ENOENT;

    // The empty file reserves the name; the rename then replaces it.
    const std::string pattern = target_ + ".previous.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const InterruptCleanup::Hold hold;
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    if (::rename(target_.c_str(), name.data()) != 0) {
        // errno is saved before unlink, which may overwrite it, so the caller sees the rename's
        // error.
        const int error = errno;
        ::unlink(name.data());
        errno = error;
        return false;
    }
    asideName_ = name.data();
    InterruptCleanup::AddSetAside(this, asideName_, target_);
    return true;
}

bool SetAsideFile::PutBack()
{
    if (!IsAside()) return true;
    const InterruptCleanup::Hold hold;
    if (::rename(asideName_.c_str(), target_.c_str()) != 0) return false;
    InterruptCleanup::Drop(this);
    asideName_.clear();
    return true;
}

std::optional<std::string> SetAsideFile::PutBackOrTellWhere(const std::string& what)
{
    if (PutBack()) return std::nullopt;
    return "the earlier " + what + " " + target_ + " could not be put back (" +
           std::strerror(errno) + "); it is now " + asideName_;
}

void SetAsideFile::Discard() noexcept
{
    if (!IsAside()) return;
    const InterruptCleanup::Hold hold;
    ::unlink(asideName_.c_str());
    InterruptCleanup::Drop(this);
    asideName_.clear();
}

}  // namespace BAM
}  // namespace Nuvora
