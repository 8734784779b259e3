#pragma once

#include <cstdint>
#include <string>

namespace Nuvora {
namespace BAM {

/// Static file-system helpers. Failures are std::runtime_error.
class FileUtilities {
public:
    /// The process's current directory, however long (up to ~19 KiB).
    static std::string CurrentWorkingDirectory();

    /// The text before the last '/', or "." when there is none ("/file" gives
    /// the empty text). The file system is not consulted.
    static std::string DirectoryOf(const std::string& path);

    /// True when the path can be stat'ed (directories count).
    static bool Exists(const std::string& path);

    /// True when the file opens for reading and its first byte, if it has
    /// one, can be read (a directory cannot); otherwise errno tells why.
    static bool IsReadable(const std::string& path);

    /// Modification time in nanoseconds since the epoch, whole seconds only.
    static int64_t LastModifiedNanoseconds(const std::string& path);

    /// Turns a path or "file://" URI relative to a directory into a usable
    /// path: absolute and empty paths are returned unchanged, a leading "./"
    /// is dropped, anything else is joined as directory + "/" + path.
    static std::string ResolvePath(const std::string& path, const std::string& directory);

    /// Size of the file in bytes.
    static int64_t FileSize(const std::string& path);
};

}  // namespace BAM
}  // namespace Nuvora
