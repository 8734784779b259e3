#include "nuvora/cluster/OutputFileSet.h"

#include <sys/stat.h>

#include <ext/stdio_filebuf.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "rellix/files/DirectoryLock.h"
#include "rellix/files/InterruptCleanup.h"
#include "rellix/files/OutputNameCheck.h"
#include "rellix/files/SetAsideFile.h"
#include "rellix/files/TempFile.h"

namespace Nuvora {
namespace Selvo {
namespace {

/// The streams write through the descriptor of the exclusively created file.
using DescriptorBuffer = __gnu_cxx::stdio_filebuf<char>;

std::string DirectoryOf(const std::string& path)
{
    const std::string parent = std::filesystem::path{path}.parent_path().string();
    return parent.empty() ? "." : parent;
}

}  // namespace

struct OutputFileSet::File {
    explicit File(std::string name) : target{std::move(name)}, earlier{target}, temporary{target} {}

    /// Closes the stream's descriptor; false when data could not be written.
    bool CloseStream()
    {
        if (!buffer) return true;
        out.flush();
        const bool written = out.good() && buffer->close() != nullptr;
        buffer.reset();
        return written;
    }

    std::string target;
    BAM::SetAsideFile earlier;  ///< what the name held, until the whole set is in place
    BAM::TempFile temporary;
    std::unique_ptr<DescriptorBuffer> buffer;
    std::ostream out{nullptr};
    bool moved = false;
};

void OutputFileSet::CheckWritable(const std::vector<std::string>& targets)
{
    for (const auto& target : targets) {
        const std::string directory = DirectoryOf(target);
        struct stat info;
        if (::stat(directory.c_str(), &info) != 0) {
            Fail("output directory does not exist: ", directory, errno);
        }
        if (!S_ISDIR(info.st_mode)) Fail("output directory is not a directory: ", directory, 0);
        try {
            BAM::OutputNameCheck::CheckReplaceable(target);
        } catch (const std::runtime_error& e) {
            throw OutputFileError{e.what()};
        }
        // Trying is the only sure test: permissions alone say nothing of a
        // read-only file system, nor of what the superuser may do. The probe
        // is a temporary file like the real ones, made and removed again.
        BAM::TempFile probe{target};
        if (!probe.Create()) Fail("cannot create files in output directory: ", directory, errno);
    }
}
OutputFileSet::OutputFileSet(std::vector<std::string> targets, RenameFunction rename)
    : rename_{rename ? std::move(rename) : RenameFunction{&std::rename}}
{
    for (auto& target : targets) {
        auto file = std::make_unique<File>(std::move(target));
        if (!file->temporary.Create()) {
            const int error = errno;
            RemoveTemporaries();  // no destructor runs for a half-made set
            Fail("could not open output file: ", file->target, error);
        }
        file->buffer =
            std::make_unique<DescriptorBuffer>(file->temporary.ReleaseDescriptor(), std::ios::out);
        file->out.rdbuf(file->buffer.get());
        files_.push_back(std::move(file));
    }
}

OutputFileSet::~OutputFileSet()
{
    RemoveTemporaries();
}

void OutputFileSet::RemoveTemporaries()
{
    for (const auto& file : files_) {
        if (file->moved) continue;
        file->CloseStream();
        file->temporary.Remove();
    }
}

std::ostream& OutputFileSet::Stream(size_t file)
{
    return files_.at(file)->out;
}

void OutputFileSet::Commit()
{
    for (const auto& file : files_) {
        errno = 0;
        if (!file->CloseStream()) Fail("could not write output file: ", file->target, errno);
    }
    // Another run writing the same names moves its set under the same lock,
    // so the names end up holding one run's complete set, never a mix.
    const auto lock = BAM::DirectoryLock::OnFolderOf(files_.front()->target);
    // An interrupt waits for the whole set: a set cut in the middle
    // would leave new and earlier files side by side.
    const BAM::InterruptCleanup::Hold hold;
    for (size_t i = 0; i < files_.size(); ++i) {
        try {
            MoveIntoPlace(i);
        } catch (const OutputFileError& e) {
            throw OutputFileError{e.what() + Restore(i)};
        }
    }
    for (const auto& file : files_) file->earlier.Discard();
}

void OutputFileSet::MoveIntoPlace(size_t i)
{
    File& file = *files_[i];
    if (!file.earlier.MoveAside()) {
        Fail("could not move output file into place: ", file.target, errno);
    }
    if (!file.temporary.MoveToTarget(rename_)) {
        Fail("could not move output file into place: ", file.target, errno);
    }
    file.moved = true;
}

std::string OutputFileSet::Restore(size_t failed)
{
    std::string left;
    // Newest first, so that each final name gets back what it held before
    // this run.
    for (size_t i = failed + 1; i-- > 0;) {
        File& file = *files_[i];
        if (file.moved && !file.earlier.IsAside()) std::remove(file.target.c_str());
        file.moved = false;
        if (const auto where = file.earlier.PutBackOrTellWhere("file")) left += "\n" + *where;
    }
    return left;
}

void OutputFileSet::Fail(const std::string& what, const std::string& path, int error)
{
    std::string message = what + path;
    if (error != 0) message += " (" + std::string{std::strerror(error)} + ")";
    throw OutputFileError{message};
}

}  // namespace Selvo
}  // namespace Nuvora
