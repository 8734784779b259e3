#include "rellix/nvi/NviOutputFile.h"

#include <cerrno>
#include <cstdio>

namespace Nuvora {
namespace BAM {
namespace internal {

std::unique_ptr<NviOutputFile> NviOutputFile::Open(const std::string& target,
                                                   const std::string& mode)
{
    const std::string tempFilename = target + ".tmp";
    BGZF* file = bgzf_open(tempFilename.c_str(), mode.c_str());
    if (file == nullptr) return nullptr;
    return std::unique_ptr<NviOutputFile>{new NviOutputFile{target, file}};
}

NviOutputFile::NviOutputFile(std::string target, BGZF* file)
    : target_{std::move(target)}, tempFilename_{target_ + ".tmp"}, file_{file}
{
}

NviOutputFile::~NviOutputFile()
{
    const int savedErrno = errno;  // callers read errno after this object is gone
    if (file_ != nullptr) bgzf_close(file_);
    if (!moved_) std::remove(tempFilename_.c_str());
    errno = savedErrno;
}

bool NviOutputFile::Write(const void* data, size_t bytes)
{
    return bytes == 0 || bgzf_write(file_, data, bytes) == static_cast<ssize_t>(bytes);
}

bool NviOutputFile::Close()
{
    BGZF* file = file_;
    file_ = nullptr;
    return bgzf_close(file) == 0;
}

bool NviOutputFile::MoveToTarget()
{
    if (file_ != nullptr) return false;  // only a closed, complete file may take the name
    moved_ = std::rename(tempFilename_.c_str(), target_.c_str()) == 0;
    return moved_;
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
