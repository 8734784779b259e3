/*
 * Measures how many bytes a plain or BGZF file holds once decompressed. The one-argument overload
 * probes the compression and passes it to the two-argument one, which measures a plain file
 * through the file system and a BGZF file through its ".gzi". Every failure throws through
 * ThrowSizeError, with errno's reason appended.
 */
#include "rellix/fastx/UncompressedSize.h"

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "rellix/fastx/BgzipUtility.h"
#include "rellix/fastx/GziIndex.h"
#include "rellix/files/ErrnoReason.h"

namespace Nuvora {
namespace BAM {
namespace {

[[noreturn]] void ThrowSizeError(const std::string& what, const std::string& filename)
{
    std::ostringstream msg;
    msg << "[rellix] data size ERROR: " << what << ":\n"
        << "  file: " << filename;
    AppendErrnoReason(msg);
    throw std::runtime_error{msg.str()};
}

uint64_t BgzfUncompressedSize(const std::string& filename)
{
    const auto index = GziIndex::Load(filename);
    // The message names the ".gzi" path rather than the data file, because the index is the file
    // that could not be opened.
    if (!index) ThrowSizeError("could not open *.gzi index", filename + ".gzi");
    return index->DataSize();
}

}  // namespace

uint64_t UncompressedSize(const std::string& filename)
{
    return UncompressedSize(filename, BgzipUtility::CompressionOf(filename));
}

uint64_t UncompressedSize(const std::string& filename, FileCompression compression)
{
    switch (compression) {
        case FileCompression::NONE: {
            std::error_code error;
            const uint64_t size = std::filesystem::file_size(filename, error);
            if (error) {
                // Copies the file system's error code into errno, so that AppendErrnoReason
                // reports it.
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
    // Plain gzip, and any value the switch does not list, reach this point. Clearing errno keeps a
    // stale reason from an earlier call out of the message.
    errno = 0;
    ThrowSizeError("cannot measure a plain gzip file (use bgzip)", filename);
}

}  // namespace BAM
}  // namespace Nuvora
