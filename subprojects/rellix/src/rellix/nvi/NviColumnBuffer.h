#pragma once

#include <cstddef>
#include <vector>

#include "rellix/nvi/NviTempFile.h"

namespace Nuvora {
namespace BAM {

/// One column of the NVI builder: a fixed buffer of 64 KiB that goes to the
/// temporary file as a chunk whenever it fills, so that memory stays flat
/// however many records the BAM file has.
template <typename T>
class NviColumnBuffer {
public:
    static constexpr size_t kBufferBytes = 65536;

    explicit NviColumnBuffer(size_t capacity = kBufferBytes / sizeof(T)) : capacity_{capacity}
    {
        buffer_.reserve(capacity_);
    }

    size_t Capacity() const { return capacity_; }
    size_t Size() const { return buffer_.size(); }
    void Push(T value) { buffer_.push_back(value); }

    /// Writes the buffer to the temporary file as the next chunk and empties
    /// it: always when it holds anything, or only when it is full.
    void Spill(NviTempFile& temp, bool onlyFull)
    {
        if (buffer_.empty() || (onlyFull && buffer_.size() < capacity_)) return;
        chunks_.push_back(temp.Append(buffer_.data(), buffer_.size()));
        buffer_.clear();
    }

    /// The chunks written so far, in the order of the column's elements.
    const std::vector<NviTempChunk>& Chunks() const { return chunks_; }

private:
    size_t capacity_;
    std::vector<T> buffer_;
    std::vector<NviTempChunk> chunks_;
};

}  // namespace BAM
}  // namespace Nuvora
