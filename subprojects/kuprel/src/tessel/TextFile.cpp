#include "tessel/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace Nuvora {
namespace Tessel {
namespace {

bool WriteAll(int fd, const std::string& text)
{
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

bool WriteTextFile(const std::string& fileName, const std::string& text) noexcept
{
    static std::atomic<unsigned> counter{0};
    try {
        const std::string temporary = fileName + ".tmp." + std::to_string(::getpid()) + "." +
                                      std::to_string(counter.fetch_add(1));
        // O_EXCL: never write through a file or link that is already there;
        // the mode goes through the umask like any file the tool makes.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) return false;
        const bool written = WriteAll(fd, text);
        const bool closed = ::close(fd) == 0;
        if (written && closed && std::rename(temporary.c_str(), fileName.c_str()) == 0) {
            return true;
        }
        std::remove(temporary.c_str());
        return false;
    } catch (...) {
        return false;
    }
}

}  // namespace Tessel
}  // namespace Nuvora
