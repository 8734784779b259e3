#include "utility/FileIdentity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace Nuvora {
namespace Utility {
namespace {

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

}  // namespace

FileIdentity::FileIdentity(const std::string& name)
{
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0) {
        file_ = FileOf(info);
        return;
    }
    if (name.empty()) return;
    std::error_code error;
    const std::filesystem::path path = std::filesystem::weakly_canonical(name, error);
    if (!error) futurePath_ = path.string();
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
    for (const std::string& name : names) {
        if (IsSameFileAs(FileIdentity{name, dashStream}))
            return name == "-" ? StreamName(dashStream) : name;
    }
    return std::nullopt;
}

}  // namespace Utility
}  // namespace Nuvora
