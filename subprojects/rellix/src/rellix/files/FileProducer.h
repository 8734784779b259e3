#pragma once

#include <memory>
#include <string>

#include "rellix/files/TempFile.h"

namespace Nuvora {
namespace BAM {

/// Output under a temporary name that becomes the target name when done.
///
/// The owner creates the temporary file with Create(), exclusively (see
/// TempFile), writes to it through the descriptor and, once the file is
/// complete, moves it to the target with Commit(), which reports a failed
/// move. Destroying an uncommitted producer moves the file when no exception
/// is in flight or being handled (a failure then stays unreported and the
/// target untouched); whenever the file is not moved, the temporary file is
/// removed, so a failed run never replaces a good target with a partial one.
/// The destructor never throws.
///
/// The target "-" (standard output) has the temporary name "-": nothing is
/// created or moved.
class FileProducer {
public:
    /// Temporary name: unique, after the target name followed by ".tmp" (see
    /// TempFile).
    explicit FileProducer(std::string targetFilename);
    /// Temporary name: unique, after the given stem.
    FileProducer(std::string targetFilename, std::string tempStem);

    FileProducer(const FileProducer&) = delete;
    FileProducer& operator=(const FileProducer&) = delete;
    virtual ~FileProducer();

    const std::string& TargetFilename() const { return targetFilename_; }
    /// The temporary file's name once created (its pattern before); "-" for
    /// the standard output.
    const std::string& TempFilename() const;

    /// Creates the temporary file and returns its descriptor, for the owner
    /// to close; -1 with errno set when it cannot be created.
    int Create();

    /// Moves the temporary file to the target name. Throws std::runtime_error
    /// "[rellix] temp file producer ERROR: could not move temporary file to
    /// its target name" naming both files, with the system's reason; the
    /// temporary file is then removed and the target left as it was. Tests
    /// pass a rename that fails.
    void Commit(const TempFile::RenameFunction& rename = nullptr);

private:
    std::string targetFilename_;
    std::unique_ptr<TempFile> file_;  ///< none for the standard output
    bool committed_ = false;
};

}  // namespace BAM
}  // namespace Nuvora
