#include "rellix/fastx/UncompressedSize.h"

#include <htslib/bgzf.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "rellix/fastx/BgzipUtility.h"
#include "rellix/files/ErrnoReason.h"

namespace Nuvora {
namespace BAM {
namespace {

struct BgzfCloser {
    void operator()(BGZF* file) const noexcept { bgzf_close(file); }
};

[[noreturn]] void ThrowSizeError(const std::string& what, const std::string& filename)
{
    std::ostringstream msg;
    msg << "[rellix] data size ERROR: " << what << ":\n"
        << "  file: " << filename;
    AppendErrnoReason(msg);
    throw std::runtime_error{msg.str()};
}

uint64_t LittleEndian64(const unsigned char* bytes)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

/// A ".gzi" entry: where a block starts, compressed and uncompressed.
struct BlockStart {
    uint64_t compressed = 0;
    uint64_t uncompressed = 0;
};

/// The last block start a ".gzi" lists (a count, then pairs of
/// little-endian 64-bit offsets); the start of the file when it lists none.
BlockStart LastIndexedBlock(const std::string& gziFilename)
{
    errno = 0;
    std::ifstream in{gziFilename, std::ios::binary};
    if (!in) ThrowSizeError("could not open *.gzi index", gziFilename);
    std::array<unsigned char, 16> bytes{};
    if (!in.read(reinterpret_cast<char*>(bytes.data()), 8))
        ThrowSizeError("truncated *.gzi index", gziFilename);
    const uint64_t count = LittleEndian64(bytes.data());
    if (count == 0) return {};
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(gziFilename, error);
    if (error || count > (size - 8) / 16) ThrowSizeError("truncated *.gzi index", gziFilename);
    in.seekg(static_cast<std::streamoff>(8 + (count - 1) * 16));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), 16))
        ThrowSizeError("truncated *.gzi index", gziFilename);
    return {LittleEndian64(bytes.data()), LittleEndian64(bytes.data() + 8)};
}

uint64_t BgzfUncompressedSize(const std::string& filename)
{
    const BlockStart last = LastIndexedBlock(filename + ".gzi");
    // bgzf_seek takes a virtual offset: the block's file offset above 16 bits.
    if (last.compressed >= (uint64_t{1} << 48))
        ThrowSizeError("damaged *.gzi index", filename + ".gzi");
    errno = 0;
    const std::unique_ptr<BGZF, BgzfCloser> file{bgzf_open(filename.c_str(), "r")};
    if (!file) ThrowSizeError("could not open file", filename);
    if (bgzf_seek(file.get(), static_cast<int64_t>(last.compressed << 16), SEEK_SET) < 0)
        ThrowSizeError("could not read file", filename);
    uint64_t size = last.uncompressed;
    std::array<char, 65536> buffer;
    ssize_t count = 0;
    while ((count = bgzf_read(file.get(), buffer.data(), buffer.size())) > 0)
        size += static_cast<uint64_t>(count);
    if (count < 0) ThrowSizeError("could not read file", filename);
    return size;
}

}  // namespace

uint64_t UncompressedSize(const std::string& filename)
{
    switch (BgzipUtility::CompressionOf(filename)) {
        case FileCompression::NONE: {
            std::error_code error;
            const uint64_t size = std::filesystem::file_size(filename, error);
            if (error) {
                errno = error.value();
                ThrowSizeError("could not determine file size", filename);
            }
            return size;
        }
        case FileCompression::BGZF:
            return BgzfUncompressedSize(filename);
        case FileCompression::GZIP:
            break;
    }
    errno = 0;
    ThrowSizeError("cannot measure a plain gzip file (use bgzip)", filename);
}

}  // namespace BAM
}  // namespace Nuvora
