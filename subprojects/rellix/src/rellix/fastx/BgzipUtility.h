#pragma once

#include <string>

#include "rellix/fastx/FileCompression.h"

namespace Nuvora {
namespace BAM {

class BgzipUtility {
public:
    /// Tells plain, gzip and BGZF files apart by their first bytes. Throws
    /// std::runtime_error when the file cannot be opened.
    static FileCompression CompressionOf(const std::string& filename);
};

}  // namespace BAM
}  // namespace Nuvora
