#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Nuvora {
namespace Selvo {

/// An output file that could not be opened, written or moved into place.
class OutputFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Output files that appear together or not at all.
///
/// Each file is written under a temporary name unique to the run, created
/// exclusively with its final mode (see BAM::TempFile); only when every one
/// is complete are they moved into place, one after another, under a lock on
/// their folder (BAM::DirectoryLock), so that two runs writing the same names
/// never interleave their sets. The file a move replaces is set aside under a
/// unique name (BAM::SetAsideFile); should a later move fail, the files this
/// set already moved are taken back and the set-aside ones restored, so the
/// final names never show a mix of new and old outputs. Once the whole set is
/// in place, the set-aside files are removed. A moved file replaces a link
/// under its final name, not the file the link points to. Temporary files
/// that were not moved are removed when the set is destroyed, or on an
/// interrupt (BAM::InterruptCleanup), which waits while the set is being moved;
/// a run never removes another's.
class OutputFileSet {
public:
    /// Moves a file (std::rename's contract: 0 on success, errno set on
    /// failure). Tests replace it to make a move fail.
    using RenameFunction = std::function<int(const char* from, const char* to)>;

    /// Checks, before any work, that each target can be written: its
    /// directory exists and takes new files, and nothing but a regular file
    /// or a link stands under the target name ("<name> exists and is not a
    /// regular file"). Throws OutputFileError naming the path. Leaves nothing
    /// behind.
    static void CheckWritable(const std::vector<std::string>& targets);

    /// Opens every temporary file. Throws OutputFileError naming the target
    /// that could not be opened (the ones already opened are removed).
    explicit OutputFileSet(std::vector<std::string> targets, RenameFunction rename = nullptr);
    ~OutputFileSet();

    OutputFileSet(const OutputFileSet&) = delete;
    OutputFileSet& operator=(const OutputFileSet&) = delete;

    std::ostream& Stream(size_t file);

    /// Closes every file, then moves all of them into place. Throws
    /// OutputFileError naming the file that could not be written or moved;
    /// the final names then hold what they held before, or the message
    /// names, for each earlier file that could not be put back, where it is.
    void Commit();

private:
    struct File;

    void RemoveTemporaries();
    void MoveIntoPlace(size_t file);
    /// Takes back the moves up to `failed`; tells, a line each, where the
    /// earlier files that could not be put back stay (empty when none).
    std::string Restore(size_t failed);
    [[noreturn]] static void Fail(const std::string& what, const std::string& path, int error);

    RenameFunction rename_;
    std::vector<std::unique_ptr<File>> files_;
};

}  // namespace Selvo
}  // namespace Nuvora
