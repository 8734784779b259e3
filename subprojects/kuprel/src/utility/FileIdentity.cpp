#include "utility/FileIdentity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace Nuvora {
namespace Utility {
namespace {

/// Links followed in one chain before it counts as a loop; the system's own
/// bound on a path's links (MAXSYMLINKS on Linux).
constexpr int kMaxLinks = 40;

/// How messages name a standard stream.
std::string StreamName(int stream)
{
    if (stream == STDIN_FILENO) return "stdin";
    if (stream == STDOUT_FILENO) return "stdout";
    return "descriptor " + std::to_string(stream);
}

/// Text written to a terminal or another character device (such as
/// /dev/null or /dev/stderr on a terminal) harms no file: such a file
/// matches nothing.
std::optional<std::pair<dev_t, ino_t>> FileOf(const struct stat& info)
{
    if (S_ISCHR(info.st_mode)) return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
}

/// The folder part of a name as the system reads it: up to and including
/// its last slash, "" for a name in the working folder.
std::string FolderPartOf(const std::string& name)
{
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string{} : name.substr(0, slash + 1);
}

}  // namespace

FileIdentity::FileIdentity(const std::string& name)
{
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0) {
        file_ = FileOf(info);
        return;
    }
    if (name.empty()) return;
    // Where the file would be made: the last link of a chain names it. A
    // name the system cannot follow (a loop, a chain too long, a folder it
    // cannot search or that is missing) is made nowhere.
    const std::string target = LinkedFileName(name);
    errno = 0;
    if (::lstat(target.c_str(), &info) == 0 || errno != ENOENT) return;
    const std::string folder = FolderPartOf(target);
    const std::string last = target.substr(folder.size());
    if (last.empty() || last == "." || last == "..") return;
    if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    futureFile_ = FutureFile{info.st_dev, info.st_ino, last};
}

FileIdentity FileIdentity::OfStream(int stream)
{
    FileIdentity identity;
    struct stat info {};
    if (::fstat(stream, &info) == 0) identity.file_ = FileOf(info);
    return identity;
}

bool FileIdentity::IsSameFileAs(const FileIdentity& other) const
{
    if (file_ || other.file_) return file_ == other.file_;
    return futureFile_ && futureFile_ == other.futureFile_;
}

std::string LinkedFileName(const std::string& name)
{
    std::string current = name;
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(current, error).string();
        if (error || target.empty()) break;
        current = target.front() == '/' ? target : FolderPartOf(current) + target;
    }
    return current;
}

std::vector<std::string> IndexedNamesOf(const std::string& name)
{
    std::string linked = LinkedFileName(name);
    if (linked == name) return {name};
    return {name, std::move(linked)};
}

std::optional<int> StandardStreamWritingTo(const std::string& name)
{
    const FileIdentity file{name};
    for (const int stream : {STDERR_FILENO, STDOUT_FILENO}) {
        if (file.IsSameFileAs(FileIdentity::OfStream(stream))) return stream;
    }
    return std::nullopt;
}

NamedFileIdentities::NamedFileIdentities(const std::vector<std::string>& names)
{
    files_.reserve(names.size());
    for (const std::string& name : names) files_.emplace_back(name, FileIdentity{name});
}

NamedFileIdentities& NamedFileIdentities::AddStream(int stream)
{
    files_.emplace_back(StreamName(stream), FileIdentity::OfStream(stream));
    return *this;
}

std::optional<std::string> NamedFileIdentities::FirstSameFileAs(const FileIdentity& file) const
{
    for (const auto& [name, identity] : files_) {
        if (file.IsSameFileAs(identity)) return name;
    }
    return std::nullopt;
}

}  // namespace Utility
}  // namespace Nuvora
