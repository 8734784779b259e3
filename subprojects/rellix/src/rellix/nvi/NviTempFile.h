#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "rellix/files/Deleters.h"

namespace Nuvora {
namespace BAM {

/// A run of elements of one column in the builder's temporary file.
struct NviTempChunk {
    int64_t position = 0;  ///< offset of the first byte in the temporary file
    size_t count = 0;      ///< number of elements
};

/// The NVI builder's scratch file: column buffers are appended to it as they
/// fill and read back chunk by chunk when the index is written. Elements are
/// stored in the host's byte order.
///
/// The file is created exclusively, so the builder never writes through a
/// file or link that someone else put there; it is removed by Remove() or,
/// at the latest, when the object goes away, so that no scratch data
/// outlives a failed build.
class NviTempFile {
public:
    /// Throws NviBuilderException ("could not open temp file") when the file
    /// exists already or cannot be created.
    explicit NviTempFile(std::string filename);
    NviTempFile(const NviTempFile&) = delete;
    NviTempFile& operator=(const NviTempFile&) = delete;
    ~NviTempFile();

    const std::string& Filename() const { return filename_; }

    /// Appends count elements at the end of the file. Throws
    /// NviBuilderException when not all of them could be written.
    template <typename T>
    NviTempChunk Append(const T* data, size_t count)
    {
        return AppendBytes(data, count, sizeof(T));
    }

    /// Replaces elements by the chunk's elements. Throws std::runtime_error
    /// when the file cannot be positioned or holds fewer elements.
    template <typename T>
    void Read(const NviTempChunk& chunk, std::vector<T>& elements)
    {
        elements.resize(chunk.count);
        ReadBytes(chunk, elements.data(), sizeof(T));
    }

    /// Removes the file by name; it stays open until destruction.
    void Remove();

private:
    NviTempChunk AppendBytes(const void* data, size_t count, size_t width);
    void ReadBytes(const NviTempChunk& chunk, void* data, size_t width);

    std::string filename_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    bool removed_ = false;
};

}  // namespace BAM
}  // namespace Nuvora
