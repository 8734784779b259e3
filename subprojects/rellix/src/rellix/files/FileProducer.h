#pragma once

#include <string>

namespace Nuvora {
namespace BAM {

/// Output under a temporary name that becomes the target name when done.
///
/// The owner writes to TempFilename(). Destroying the producer renames the
/// temporary file to the target, replacing an existing target, but only when
/// no exception is in flight or being handled: a failed run leaves the
/// temporary file in place and never replaces a good target with a partial
/// one. The target "-" (standard output) has the temporary name "-" and is
/// never renamed.
class FileProducer {
public:
    /// Temporary name: the target name followed by ".tmp".
    explicit FileProducer(std::string targetFilename);
    FileProducer(std::string targetFilename, std::string tempFilename);

    FileProducer(const FileProducer&) = delete;
    FileProducer& operator=(const FileProducer&) = delete;

    /// Throws std::runtime_error when the rename fails (no exception being in
    /// flight at that point), so that a lost output never passes unnoticed.
    virtual ~FileProducer() noexcept(false);

    const std::string& TargetFilename() const { return targetFilename_; }
    const std::string& TempFilename() const { return tempFilename_; }

private:
    std::string targetFilename_;
    std::string tempFilename_;
};

}  // namespace BAM
}  // namespace Nuvora
