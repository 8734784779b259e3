#pragma once

namespace Nuvora {
namespace BAM {

/// A file's compression, with the values htslib's bgzf_compression reports.
enum class FileCompression {
    NONE = 0,  ///< plain, uncompressed
    GZIP = 1,  ///< ordinary gzip
    BGZF = 2   ///< blocked gzip, as written by bgzip
};

}  // namespace BAM
}  // namespace Nuvora
