/*
 * Static file helpers built on POSIX calls. stat backs Exists, FileSize and
 * LastModifiedNanoseconds, getcwd is retried with growing buffers, and DirectoryOf and ResolvePath
 * work on the text alone. FileSize, LastModifiedNanoseconds, CurrentWorkingDirectory and
 * ResolvePath report failure as std::runtime_error.
 */
#include "rellix/files/FileUtilities.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace Nuvora {
namespace BAM {
namespace {

// After the stack buffer fails, heap buffers of 2048, 3072 and so on up to 19456 bytes are tried,
// each 1024 bytes larger than the last.
constexpr size_t kCwdInitialSize = 1024;
constexpr size_t kCwdMaxSize = 20480;

std::runtime_error CwdError()
{
    return std::runtime_error{
        "[rellix] file utilities ERROR: could not determine current working directory path"};
}

bool Stat(const std::string& path, struct stat& info)
{
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

std::string FileUtilities::CurrentWorkingDirectory()
{
    char stackBuffer[kCwdInitialSize];
    errno = 0;
    // errno is cleared first so that only this call's ERANGE, meaning the buffer is too short,
    // leads to a larger buffer; any other failure throws at once.
    if (::getcwd(stackBuffer, sizeof(stackBuffer)) != nullptr) return stackBuffer;
    if (errno != ERANGE) throw CwdError();

    for (size_t size = 2 * kCwdInitialSize; size < kCwdMaxSize; size += kCwdInitialSize) {
        std::vector<char> buffer(size);
        errno = 0;
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.data();
        if (errno != ERANGE) throw CwdError();
    }
    throw std::runtime_error{
        "[rellix] file utilities ERROR: could not determine current working directory - "
        "extremely long path"};
}

std::string FileUtilities::DirectoryOf(const std::string& path)
{
    // Example: "a/b/c" has its last slash at index 3, which gives "a/b"; "/file" has it at 0,
    // which gives the empty text.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash);
}

bool FileUtilities::Exists(const std::string& path)
{
    struct stat info;
    return Stat(path, info);
}

bool FileUtilities::IsReadable(const std::string& path)
{
    errno = 0;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    char byte = 0;
    // An empty file reads 0 bytes and still counts as readable; the read's errno is saved because
    // close may change it.
    const bool readable = ::read(fd, &byte, 1) >= 0;
    const int readErrno = errno;
    ::close(fd);
    errno = readErrno;
    return readable;
}

int64_t FileUtilities::LastModifiedNanoseconds(const std::string& path)
{
    struct stat info;
    if (!Stat(path, info)) {
        throw std::runtime_error{
            "[rellix] file utilities ERROR: could not determine 'last modified' timestamp:\n"
            "  file: " +
            path};
    }
    // tv_nsec is dropped, so 12 s and 500 ns give 12000000000.
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000;
}

std::string FileUtilities::ResolvePath(const std::string& path, const std::string& directory)
{
    static const std::string scheme = "file://";
    std::string result = path;
    const size_t schemeAt = result.find(scheme);
    if (schemeAt != std::string::npos) {
        if (schemeAt != 0) {
            throw std::runtime_error{
                "[rellix] file utilities ERROR: malformed URI, scheme is not at beginning:\n"
                "  uri: " +
                path};
        }
        result.erase(0, scheme.size());
    }

    if (result.empty() || result.front() == '/') return result;
    // Only a leading "./" is dropped: "../x" has its first slash at 2 and ".x" has none, so both
    // are joined whole.
    if (result.front() == '.' && result.find('/') == 1) result.erase(0, 2);
    return directory + '/' + result;
}

int64_t FileUtilities::FileSize(const std::string& path)
{
    struct stat info;
    if (!Stat(path, info)) {
        throw std::runtime_error{
            "[rellix] file utilities ERROR: could not determine file size:\n"
            "  file: " +
            path};
    }
    return static_cast<int64_t>(info.st_size);
}

}  // namespace BAM
}  // namespace Nuvora
