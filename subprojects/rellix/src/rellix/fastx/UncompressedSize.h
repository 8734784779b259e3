#pragma once

#include <cstdint>
#include <string>

#include "rellix/fastx/FileCompression.h"

namespace Nuvora {
namespace BAM {

/// The number of bytes of data a plain or BGZF file holds once
/// decompressed: what offsets of its ".fai" count. A BGZF file is measured
/// through its ".gzi", which is checked against the file's blocks on the way
/// (GziIndex), so nothing is decompressed. Throws std::runtime_error naming
/// the file when it cannot be opened or read, is plain gzip, or its ".gzi"
/// is missing or damaged.
uint64_t UncompressedSize(const std::string& filename);

/// The same for a file whose compression the caller has learned already
/// (BgzipUtility), so the file is not opened again to probe it.
uint64_t UncompressedSize(const std::string& filename, FileCompression compression);

}  // namespace BAM
}  // namespace Nuvora
