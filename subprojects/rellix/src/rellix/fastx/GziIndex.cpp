#include "rellix/fastx/GziIndex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <sstream>
#include <stdexcept>

#include "rellix/fastx/StaleIndexError.h"
#include "rellix/files/ErrnoReason.h"

namespace Nuvora {
namespace BAM {
namespace {

constexpr uint64_t kCountBytes = 8;
constexpr uint64_t kEntryBytes = 16;

/// A BGZF block: an 18-byte gzip header whose one extra field gives the
/// block's size, the deflated data, then CRC32 and the data size (4 bytes
/// each).
constexpr size_t kBlockHeaderBytes = 18;
constexpr uint64_t kMinBlockBytes = kBlockHeaderBytes + 8;
constexpr uint32_t kMaxBlockData = 65536;

/// Where the check stands, for its error messages.
struct GziFiles {
    std::string gzi;
    std::string data;

    [[noreturn]] void Fail(const std::string& what, bool withReason = false) const
    {
        std::ostringstream msg;
        msg << "[rellix] GZI index ERROR: " << gzi << ": " << what;
        if (withReason) AppendErrnoReason(msg);
        throw std::runtime_error{msg.str()};
    }

    [[noreturn]] void FailEntry(size_t entry, const std::string& what) const
    {
        Fail("entry " + std::to_string(entry) + ": " + what);
    }

    /// An index that does not fit its data file's blocks: one made before
    /// the file was compressed again.
    [[noreturn]] void Stale(const std::string& what) const { ThrowStaleGziIndex(gzi, data, what); }

    [[noreturn]] void StaleEntry(size_t entry, const std::string& what) const
    {
        Stale("entry " + std::to_string(entry) + ": " + what);
    }
};

/// A file descriptor opened for reading, closed when done.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& filename) : fd_{::open(filename.c_str(), O_RDONLY)} {}
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile()
    {
        if (fd_ >= 0) ::close(fd_);
    }

    bool IsOpen() const { return fd_ >= 0; }

    /// The size in bytes; nothing when it cannot be known (errno set).
    std::optional<uint64_t> Size() const
    {
        struct stat status {};
        if (::fstat(fd_, &status) != 0) return std::nullopt;
        return static_cast<uint64_t>(status.st_size);
    }

    /// Reads `count` bytes at `offset`: false when the file ends first, or
    /// on an error (errno then tells which).
    bool ReadAt(uint64_t offset, unsigned char* buffer, size_t count) const
    {
        errno = 0;
        while (count > 0) {
            const ssize_t got = ::pread(fd_, buffer, count, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            buffer += got;
            offset += static_cast<uint64_t>(got);
            count -= static_cast<size_t>(got);
        }
        return true;
    }

private:
    int fd_;
};

uint64_t LittleEndian(const unsigned char* bytes, size_t count)
{
    uint64_t value = 0;
    for (size_t i = count; i-- > 0;) value = (value << 8) | bytes[i];
    return value;
}

/// The size of a block and of its data.
struct Block {
    uint64_t bytes = 0;
    uint32_t dataBytes = 0;
};

/// Reads the blocks of the data file by their headers alone: each block says
/// how long it is and how much data it holds, so none is decompressed.
class BlockChain {
public:
    explicit BlockChain(const GziFiles& files) : files_{files}, file_{files.data}
    {
        if (!file_.IsOpen()) files_.Fail("could not open the data file " + files_.data, true);
        const auto size = file_.Size();
        if (!size) files_.Fail("could not read the data file " + files_.data, true);
        size_ = *size;
    }

    uint64_t Size() const { return size_; }

    /// The block that starts at `offset`; nothing when no BGZF block header
    /// is there. A block that the file's end cuts short is an error.
    std::optional<Block> At(uint64_t offset) const
    {
        std::array<unsigned char, kBlockHeaderBytes> header{};
        if (!file_.ReadAt(offset, header.data(), header.size())) {
            if (errno != 0) ReadError();
            return std::nullopt;
        }
        // The only header layout htslib reads as BGZF: gzip with one extra
        // field, "BC" of 2 bytes holding the block size less 1.
        if (header[0] != 31 || header[1] != 139 || header[2] != 8 || (header[3] & 4) == 0 ||
            LittleEndian(&header[10], 2) != 6 || header[12] != 'B' || header[13] != 'C' ||
            LittleEndian(&header[14], 2) != 2) {
            return std::nullopt;
        }
        Block block;
        block.bytes = LittleEndian(&header[16], 2) + 1;
        if (block.bytes < kMinBlockBytes) return std::nullopt;
        if (offset + block.bytes > size_) {
            files_.Fail("the block at compressed offset " + std::to_string(offset) + " of " +
                        files_.data + " is cut short by the end of the file (" +
                        std::to_string(size_) + " bytes)");
        }
        std::array<unsigned char, 4> dataSize{};
        if (!file_.ReadAt(offset + block.bytes - 4, dataSize.data(), dataSize.size())) ReadError();
        const uint64_t dataBytes = LittleEndian(dataSize.data(), 4);
        if (dataBytes > kMaxBlockData) return std::nullopt;
        block.dataBytes = static_cast<uint32_t>(dataBytes);
        return block;
    }

private:
    [[noreturn]] void ReadError() const
    {
        files_.Fail("could not read the data file " + files_.data, true);
    }

    const GziFiles& files_;
    ReadOnlyFile file_;
    uint64_t size_ = 0;
};

/// The entries of the index file, after checking that its size is what its
/// count needs (so that no count can ask for more than the file holds).
std::vector<GziIndex::Entry> ReadEntries(const ReadOnlyFile& file, const GziFiles& files)
{
    const auto size = file.Size();
    if (!size) files.Fail("could not read the index", true);
    std::array<unsigned char, kCountBytes> countBytes{};
    if (*size < kCountBytes) {
        files.Fail("truncated: " + std::to_string(*size) +
                   " bytes, too few for its 8-byte entry count");
    }
    if (!file.ReadAt(0, countBytes.data(), countBytes.size()))
        files.Fail("could not read the index", true);
    const uint64_t count = LittleEndian(countBytes.data(), countBytes.size());
    const uint64_t room = (*size - kCountBytes) / kEntryBytes;
    if (count > room) {
        files.Fail("truncated: it counts " + std::to_string(count) + " entries, but its " +
                   std::to_string(*size) + " bytes hold " + std::to_string(room));
    }
    if (*size != kCountBytes + count * kEntryBytes) {
        files.Fail(std::to_string(*size) + " bytes, more than the " +
                   std::to_string(kCountBytes + count * kEntryBytes) + " its " +
                   std::to_string(count) + " entries take");
    }
    std::vector<unsigned char> bytes(count * kEntryBytes);
    if (!file.ReadAt(kCountBytes, bytes.data(), bytes.size()))
        files.Fail("could not read the index", true);
    std::vector<GziIndex::Entry> entries(count);
    for (size_t i = 0; i < count; ++i) {
        entries[i].compressed = LittleEndian(&bytes[i * kEntryBytes], 8);
        entries[i].uncompressed = LittleEndian(&bytes[i * kEntryBytes + 8], 8);
    }
    return entries;
}

/// Entries in order on both sides, each inside the data file. The first
/// block, at 0 on both sides, is implied.
void CheckOrder(const std::vector<GziIndex::Entry>& entries, uint64_t dataFileSize,
                const GziFiles& files)
{
    GziIndex::Entry previous;
    for (size_t i = 0; i < entries.size(); ++i) {
        const GziIndex::Entry& entry = entries[i];
        if (entry.compressed <= previous.compressed) {
            files.StaleEntry(i + 1, "compressed offset " + std::to_string(entry.compressed) +
                                        " does not follow the previous block's " +
                                        std::to_string(previous.compressed) +
                                        " (entries must increase)");
        }
        if (entry.uncompressed < previous.uncompressed) {
            files.StaleEntry(i + 1, "uncompressed offset " + std::to_string(entry.uncompressed) +
                                        " is below the previous block's " +
                                        std::to_string(previous.uncompressed) +
                                        " (entries must increase)");
        }
        if (entry.compressed >= dataFileSize) {
            files.StaleEntry(i + 1, "compressed offset " + std::to_string(entry.compressed) +
                                        " is past the end of " + files.data + " (" +
                                        std::to_string(dataFileSize) + " bytes)");
        }
        previous = entry;
    }
}

/// Follows the blocks from the start of the data file and checks that each
/// entry is where a block starts, with the data of the blocks before it as
/// its uncompressed offset, and that every block holding data is listed.
/// Returns the data size.
uint64_t CheckBlocks(const std::vector<GziIndex::Entry>& entries, const BlockChain& blocks,
                     const GziFiles& files)
{
    uint64_t at = 0;    // where the next block starts
    uint64_t data = 0;  // the data of the blocks before it
    for (size_t next = 0;; ++next) {
        const bool last = next == entries.size();
        const uint64_t stop = last ? blocks.Size() : entries[next].compressed;
        // The block of entry `next` (counted from 1; the implied first block
        // for 0), then the empty blocks up to the next entry or the end.
        uint64_t blockStart = at;
        for (bool listed = true; at < stop; listed = false) {
            blockStart = at;
            const auto block = blocks.At(at);
            if (!block) {
                const std::string what = "no BGZF block starts at compressed offset " +
                                         std::to_string(at) + " of " + files.data;
                if (listed && next > 0) files.FailEntry(next, what);
                files.Fail(what + ", where the block before it ends");
            }
            if (!listed && block->dataBytes > 0) {
                if (!last && stop < at + block->bytes) break;
                files.Stale("the block at compressed offset " + std::to_string(at) + " of " +
                            files.data + " holds " + std::to_string(block->dataBytes) +
                            " bytes of data, but no entry lists it");
            }
            at += block->bytes;
            data += block->dataBytes;
        }
        if (last) return data;
        if (at != stop) {
            files.StaleEntry(next + 1, "compressed offset " + std::to_string(stop) +
                                           " is inside the block that starts at " +
                                           std::to_string(blockStart) + " of " + files.data);
        }
        if (entries[next].uncompressed != data) {
            files.StaleEntry(next + 1, "uncompressed offset " +
                                           std::to_string(entries[next].uncompressed) +
                                           ", but the blocks before it hold " +
                                           std::to_string(data) + " bytes of data");
        }
    }
}

}  // namespace

GziIndex::GziIndex(std::vector<Entry> entries, uint64_t dataSize)
    : entries_{std::move(entries)}, dataSize_{dataSize}
{
}

std::optional<GziIndex> GziIndex::Load(const std::string& dataFilename)
{
    const GziFiles files{dataFilename + ".gzi", dataFilename};
    errno = 0;
    const ReadOnlyFile file{files.gzi};
    if (!file.IsOpen()) return std::nullopt;
    std::vector<Entry> entries = ReadEntries(file, files);
    const BlockChain blocks{files};
    CheckOrder(entries, blocks.Size(), files);
    const uint64_t dataSize = CheckBlocks(entries, blocks, files);
    return GziIndex{std::move(entries), dataSize};
}

}  // namespace BAM
}  // namespace Nuvora
