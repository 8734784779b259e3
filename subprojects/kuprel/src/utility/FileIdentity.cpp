#include "utility/FileIdentity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <system_error>

namespace Nuvora {
namespace Utility {
namespace {

/// Links followed in one walk before it counts as a loop; the system's own
/// bound on a path's links (MAXSYMLINKS on Linux).
constexpr int kMaxLinks = 40;

/// How messages name the file behind a run's "-".
std::string StreamName(int stream)
{
    if (stream == STDIN_FILENO) return "stdin";
    if (stream == STDOUT_FILENO) return "stdout";
    return "-";
}

/// Text written to a terminal or another character device (such as
/// /dev/null or /dev/stderr on a terminal) harms no file: such a file
/// matches nothing.
std::optional<std::pair<dev_t, ino_t>> FileOf(const struct stat& info)
{
    if (S_ISCHR(info.st_mode)) return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
}

/// The parts of a path between its slashes, "." and empty ones left out
/// (they name the folder they stand in).
std::deque<std::string> PartsOf(const std::string& path)
{
    std::deque<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

/// Where the walk stopped, with the parts it could not follow as written:
/// a ".." after a folder that is missing, unreadable or a loop cannot be
/// taken back lexically, so it stays.
std::string StoppedAt(std::string path, const std::deque<std::string>& rest)
{
    for (const std::string& part : rest) path += "/" + part;
    return path;
}

/// The absolute path a name that reaches no file would be created under, as
/// the system walks it: a relative name starts at the working folder, every
/// link met (a folder's, or the name's own) is followed, a relative link
/// target from the link's folder, and ".." steps back from where the walk
/// is, not from the text. Where the walk cannot go on (a missing or
/// unsearchable folder, a file used as a folder, a loop of links) the path
/// is where it stopped with the rest as written: any other spelling of the
/// same name stops at the same place, and no name that reaches another
/// place can give the same text. Empty when there is no working folder (it
/// was removed: nothing can be made in it).
std::string PathToBeMade(const std::string& name)
{
    std::string walked;  // absolute, free of links; "" is the root
    if (name.front() != '/') {
        std::error_code error;
        walked = std::filesystem::current_path(error).string();
        if (error) return {};
        if (walked == "/") walked.clear();
    }
    std::deque<std::string> rest = PartsOf(name);
    int links = 0;
    while (!rest.empty()) {
        std::string part = std::move(rest.front());
        rest.pop_front();
        if (part == "..") {
            walked.erase(walked.empty() ? 0 : walked.rfind('/'));
            continue;
        }
        const std::string next = walked + "/" + part;
        struct stat info {};
        if (::lstat(next.c_str(), &info) != 0) return StoppedAt(next, rest);
        if (S_ISLNK(info.st_mode)) {
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(next, error).string();
            if (error || target.empty() || ++links > kMaxLinks) return StoppedAt(next, rest);
            std::deque<std::string> targetParts = PartsOf(target);
            rest.insert(rest.begin(), targetParts.begin(), targetParts.end());
            if (target.front() == '/') walked.clear();
            continue;
        }
        if (!S_ISDIR(info.st_mode) && !rest.empty()) return StoppedAt(next, rest);
        walked = next;
    }
    return walked.empty() ? "/" : walked;
}

}  // namespace

FileIdentity::FileIdentity(const std::string& name)
{
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0) {
        file_ = FileOf(info);
        return;
    }
    if (!name.empty()) futurePath_ = PathToBeMade(name);
}

FileIdentity::FileIdentity(const std::string& name, int dashStream)
{
    if (name != "-") {
        *this = FileIdentity{name};
        return;
    }
    struct stat info {};
    if (::fstat(dashStream, &info) == 0) file_ = FileOf(info);
}

bool FileIdentity::IsSameFileAs(const FileIdentity& other) const
{
    if (file_ || other.file_) return file_ == other.file_;
    return !futurePath_.empty() && futurePath_ == other.futurePath_;
}

std::optional<std::string> FileIdentity::FirstSameFileIn(const std::vector<std::string>& names,
                                                         int dashStream) const
{
    return NamedFileIdentities{names, dashStream}.FirstSameFileAs(*this);
}

NamedFileIdentities::NamedFileIdentities(const std::vector<std::string>& names, int dashStream)
{
    files_.reserve(names.size());
    for (const std::string& name : names)
        files_.emplace_back(name == "-" ? StreamName(dashStream) : name,
                            FileIdentity{name, dashStream});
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
