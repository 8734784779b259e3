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
    errno = 0;
    BGZF* file = bgzf_open(filename.c_str(), "rb");
    if (file == nullptr) {
        std::ostringstream msg;
        msg << "[rellix] bgzip utility ERROR: could not open file to determine compression "
               "level:\n"
            << "  file: " << filename;
        AppendErrnoReason(msg);
        throw std::runtime_error{msg.str()};
    }
    const int compression = bgzf_compression(file);
    bgzf_close(file);
    return static_cast<FileCompression>(compression);
}

}  // namespace BAM
}  // namespace Nuvora
