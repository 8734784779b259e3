#include "rellix/nvi/NviOutputFile.h"

#include <cerrno>

namespace Nuvora {
namespace BAM {
namespace internal {

std::unique_ptr<NviOutputFile> NviOutputFile::Open(const std::string& target,
                                                   const std::string& mode)
{
    auto temp = std::make_unique<TempFile>(target);
    if (!temp->Create()) return nullptr;
    BGZF* file = bgzf_dopen(temp->Descriptor(), mode.c_str());
    if (file == nullptr) return nullptr;  // temp closes and removes the file
    temp->ReleaseDescriptor();            // the stream closes it from now on
    return std::unique_ptr<NviOutputFile>{new NviOutputFile{std::move(temp), file}};
}

NviOutputFile::NviOutputFile(std::unique_ptr<TempFile> temp, BGZF* file)
    : temp_{std::move(temp)}, file_{file}
{
}

NviOutputFile::~NviOutputFile()
{
    const int savedErrno = errno;  // callers read errno after this object is gone
    if (file_ != nullptr) bgzf_close(file_);
    temp_.reset();  // removes the temporary file unless it was moved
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
    return temp_->MoveToTarget();
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
