/*
 * Keeps a builder's scratch file, created exclusively and removed on destruction. Column data is
 * appended to it as chunks of fixed-width elements and later read back by each chunk's position
 * and count.
 */
#include "rellix/nvi/NviTempFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <stdexcept>

#include "rellix/files/ErrnoReason.h"
#include "rellix/nvi/NviBuilderException.h"

namespace Nuvora {
namespace BAM {
namespace {

std::FILE* CreateExclusively(const std::string& filename)
{
    // O_EXCL makes open fail when the name already exists, so an existing file is never reused or
    // truncated.
    const int fd = ::open(filename.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "w+b");
    if (file == nullptr) {
        ::close(fd);
        // When fdopen fails, the freshly created file is closed and removed so nothing is left
        // behind.
        std::remove(filename.c_str());
    }
    return file;
}

}  // namespace

NviTempFile::NviTempFile(std::string filename)
    : filename_{std::move(filename)}, file_{CreateExclusively(filename_)}
{
    if (!file_) throw NviBuilderException{filename_, "could not open temp file"};
}

NviTempFile::~NviTempFile()
{
    Remove();
}

void NviTempFile::Remove()
{
    // The guard makes repeated calls harmless, since the destructor calls Remove again after any
    // explicit Remove.
    if (removed_) return;
    std::remove(filename_.c_str());
    removed_ = true;
}

NviTempChunk NviTempFile::AppendBytes(const void* data, size_t count, size_t width)
{
    NviTempChunk chunk;
    std::fseek(file_.get(), 0, SEEK_END);  // after a read-back, writing goes on at the end
    chunk.position = std::ftell(file_.get());
    // fwrite counts whole elements, so writing 10 elements of width 4 returns 10 for 40 bytes.
    chunk.count = std::fwrite(data, width, count, file_.get());
    // A short chunk would silently drop rows from the index.
    if (chunk.position < 0 || chunk.count != count)
        throw NviBuilderException{filename_, "could not write to temp file"};
    return chunk;
}

void NviTempFile::ReadBytes(const NviTempChunk& chunk, void* data, size_t width)
{
    // errno is cleared before each call so that the reason appended afterwards comes from this
    // call alone.
    errno = 0;
    if (std::fseek(file_.get(), chunk.position, SEEK_SET) != 0) {
        std::ostringstream msg;
        msg << "[rellix] NVI index builder ERROR: could not seek in temp file:\n"
            << "  file: " << filename_ << '\n'
            << "  offset: " << chunk.position;
        AppendErrnoReason(msg);
        throw std::runtime_error{msg.str()};
    }
    errno = 0;
    if (std::fread(data, width, chunk.count, file_.get()) != chunk.count) {
        std::ostringstream msg;
        msg << "[rellix] NVI builder ERROR: could not read element count from temp file\n"
            << "  file: " << filename_ << '\n';
        AppendErrnoReason(msg);
        throw std::runtime_error{msg.str()};
    }
}

}  // namespace BAM
}  // namespace Nuvora
