#include "nuvora/cluster/OutputFileSet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace Nuvora {
namespace Selvo {
namespace {

const char* const TemporarySuffix = ".tmp";
/// Where a file that a move replaces waits until every move has succeeded.
const char* const PreviousSuffix = ".previous.tmp";

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

std::string DirectoryOf(const std::string& path)
{
    const std::string parent = std::filesystem::path{path}.parent_path().string();
    return parent.empty() ? "." : parent;
}

}  // namespace

struct OutputFileSet::File {
    std::string target;
    std::string temporary;
    std::string previous;
    std::ofstream out;
    bool moved = false;
    bool replaced = false;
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
        for (const std::string& name : {target, target + TemporarySuffix}) {
            if (IsDirectory(name)) Fail("output file name is a directory: ", name, 0);
        }
        // Trying is the only sure test: permissions alone say nothing of a
        // read-only file system, nor of what the superuser may do.
        const std::string probe = target + TemporarySuffix;
        const bool existed = Exists(probe);
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0666);
        if (fd < 0) Fail("cannot create files in output directory: ", directory, errno);
        ::close(fd);
        if (!existed) ::unlink(probe.c_str());
    }
}

OutputFileSet::OutputFileSet(std::vector<std::string> targets, RenameFunction rename)
    : rename_{rename ? std::move(rename) : RenameFunction{&std::rename}}
{
    for (auto& target : targets) {
        auto file = std::make_unique<File>();
        file->target = std::move(target);
        file->temporary = file->target + TemporarySuffix;
        file->previous = file->target + PreviousSuffix;
        errno = 0;
        file->out.open(file->temporary, std::ios::out | std::ios::trunc);
        if (!file->out) {
            const int error = errno;
            RemoveTemporaries();  // no destructor runs for a half-made set
            Fail("could not open output file: ", file->target, error);
        }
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
        file->out.close();
        std::remove(file->temporary.c_str());
    }
}

std::ofstream& OutputFileSet::Stream(size_t file)
{
    return files_.at(file)->out;
}

void OutputFileSet::Commit()
{
    for (const auto& file : files_) {
        errno = 0;
        file->out.close();
        if (!file->out) Fail("could not write output file: ", file->target, errno);
    }
    for (size_t i = 0; i < files_.size(); ++i) {
        try {
            MoveIntoPlace(i);
        } catch (const OutputFileError&) {
            Restore(i);
            throw;
        }
    }
    for (const auto& file : files_) {
        if (file->replaced) std::remove(file->previous.c_str());
    }
}

void OutputFileSet::MoveIntoPlace(size_t i)
{
    File& file = *files_[i];
    if (Exists(file.target)) {
        if (rename_(file.target.c_str(), file.previous.c_str()) != 0) {
            Fail("could not move output file into place: ", file.target, errno);
        }
        file.replaced = true;
    }
    if (rename_(file.temporary.c_str(), file.target.c_str()) != 0) {
        Fail("could not move output file into place: ", file.target, errno);
    }
    file.moved = true;
}

void OutputFileSet::Restore(size_t failed)
{
    // Newest first, so that each final name gets back what it held before
    // this run; the plain rename is used, as the injected one may fail.
    for (size_t i = failed + 1; i-- > 0;) {
        File& file = *files_[i];
        if (file.moved) {
            std::remove(file.target.c_str());
            file.moved = false;
        }
        if (file.replaced) {
            std::rename(file.previous.c_str(), file.target.c_str());
            file.replaced = false;
        }
    }
}

void OutputFileSet::Fail(const std::string& what, const std::string& path, int error)
{
    std::string message = what + path;
    if (error != 0) message += " (" + std::string{std::strerror(error)} + ")";
    throw OutputFileError{message};
}

}  // namespace Selvo
}  // namespace Nuvora
