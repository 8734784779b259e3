/*
 * Finds out how a file is compressed and opens it through htslib's BGZF layer. Both the file-name
 * probe and the opener share one error path. The open handle can be asked for its compression, or
 * checked for having no data, without moving the read position.
 */
#include "rellix/fastx/BgzipUtility.h"

#include <htslib/bgzf.h>

#include <cerrno>
#include <sstream>
#include <stdexcept>

#include "rellix/files/ErrnoReason.h"

namespace Nuvora {
namespace BAM {

FileCompression BgzipUtility::CompressionOf(const std::string& filename)
{
    // The temporary handle lives until the end of this statement, so the file is closed right
    // after its compression is read.
    return CompressionOf(*OpenForReading(filename));
}

BgzfHandle BgzipUtility::OpenForReading(const std::string& filename)
{
    // errno is cleared so that any reason added after a failed open comes from bgzf_open, not from
    // an earlier call.
    errno = 0;
    BgzfHandle file{bgzf_open(filename.c_str(), "rb")};
    if (!file) {
        std::ostringstream msg;
        msg << "[rellix] bgzip utility ERROR: could not open file to determine compression "
               "level:\n"
            << "  file: " << filename;
        AppendErrnoReason(msg);
        throw std::runtime_error{msg.str()};
    }
    return file;
}

FileCompression BgzipUtility::CompressionOf(BGZF& file)
{
    // This cast relies on FileCompression sharing htslib's codes, where 0 is none, 1 is gzip and 2
    // is BGZF.
    return static_cast<FileCompression>(bgzf_compression(&file));
}

bool BgzipUtility::HoldsNoData(BGZF& file)
{
    // -1 is the end of the data; a read error (-2) is left to the reader.
    return bgzf_peek(&file) == -1;
}

}  // namespace BAM
}  // namespace Nuvora
