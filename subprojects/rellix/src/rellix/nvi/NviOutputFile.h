#pragma once

#include <htslib/bgzf.h>

#include <cstddef>
#include <memory>
#include <string>

#include "rellix/files/TempFile.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// A BGZF file written under a temporary name (the target name followed by
/// ".tmp") that takes the target name only once it is complete and closed:
/// readers never see a half-written index, and a failed write never replaces
/// a good one. The temporary file is created exclusively (see TempFile).
/// Destroying it before MoveToTarget() removes the temporary file.
///
/// Failures are answered with false, errno telling the system's reason, so
/// that each caller words its own message.
class NviOutputFile {
public:
    /// Opens the temporary file with the BGZF mode ("wb", "wb6", ...); null
    /// when it cannot be opened.
    static std::unique_ptr<NviOutputFile> Open(const std::string& target, const std::string& mode);

    NviOutputFile(const NviOutputFile&) = delete;
    NviOutputFile& operator=(const NviOutputFile&) = delete;
    ~NviOutputFile();

    /// The open stream (for compression threads); null after Close().
    BGZF* Handle() const { return file_; }
    /// Writes all bytes or answers false.
    bool Write(const void* data, size_t bytes);
    /// Flushes and closes the stream, writing its end-of-file block.
    bool Close();
    /// Renames the closed temporary file to the target name.
    bool MoveToTarget();

    const std::string& TempFilename() const { return temp_->TempFilename(); }

private:
    NviOutputFile(std::unique_ptr<TempFile> temp, BGZF* file);

    std::unique_ptr<TempFile> temp_;
    BGZF* file_;
};

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
