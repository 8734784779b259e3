#pragma once

#include <cstdint>
#include <string>

namespace Nuvora {
namespace BAM {

/// The number of bytes of data a plain or BGZF file holds once
/// decompressed: what offsets of its ".fai" count. A BGZF file is measured
/// through its ".gzi" (the last block start it lists) and the blocks after
/// that point, so only the file's tail is decompressed. Throws
/// std::runtime_error naming the file when it cannot be opened or read, is
/// plain gzip, or its ".gzi" is missing or damaged.
uint64_t UncompressedSize(const std::string& filename);

}  // namespace BAM
}  // namespace Nuvora
