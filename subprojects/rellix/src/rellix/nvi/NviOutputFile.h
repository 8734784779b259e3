#pragma once

#include <htslib/bgzf.h>

#include <cstddef>
#include <memory>
#include <string>

namespace Nuvora {
namespace BAM {
namespace internal {

/// A BGZF file written under a temporary name (the target name followed by
/// ".tmp") that takes the target name only once it is complete and closed:
/// readers never see a half-written index, and a failed write never replaces
/// a good one. Destroying it before MoveToTarget() removes the temporary file.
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

    const std::string& TempFilename() const { return tempFilename_; }

private:
    NviOutputFile(std::string target, BGZF* file);

    std::string target_;
    std::string tempFilename_;
    BGZF* file_;
    bool moved_ = false;
};

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
