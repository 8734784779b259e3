#pragma once

#include <memory>
#include <string>

#include "rellix/fastx/FileCompression.h"
#include "rellix/files/Deleters.h"

namespace Nuvora {
namespace BAM {

/// An htslib BGZF handle, closed when the pointer lets go of it.
using BgzfHandle = std::unique_ptr<BGZF, BgzfCloser>;

class BgzipUtility {
public:
    /// Tells plain, gzip and BGZF files apart by their first bytes. Throws
    /// std::runtime_error when the file cannot be opened.
    static FileCompression CompressionOf(const std::string& filename);

    /// Opens the file for reading through htslib's BGZF layer, which also
    /// opens plain and gzip files: a reader that needs the compression to
    /// choose how to read asks the handle (CompressionOf) and, for BGZF,
    /// reads from it, so the file is opened once. Throws as the probe above.
    static BgzfHandle OpenForReading(const std::string& filename);

    /// The compression of a file open for reading.
    static FileCompression CompressionOf(BGZF& file);

    /// True when a file open for reading holds no data once decompressed: an
    /// empty file, a BGZF file of end-of-file blocks alone, a gzip of
    /// nothing. Reads no further than the first data it meets, which it
    /// leaves unread.
    static bool HoldsNoData(BGZF& file);
};

}  // namespace BAM
}  // namespace Nuvora
