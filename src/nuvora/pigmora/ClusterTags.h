#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "rellix/record/RawBamRecord.h"

namespace Nuvora {
namespace Selvo {

struct PigmorerReadInfo;

/// Display colours of clusters as "red,green,blue" texts: twelve qualitative
/// colours in pairs of a light and a dark shade.
inline const std::array<std::string, 12> ClusterPalette{
    "166,206,227", "31,120,180", "178,223,138", "51,160,44",  "251,154,153", "227,26,28",
    "253,191,111", "255,127,0",  "202,178,214", "106,61,154", "255,255,153", "177,89,40"};

/// The palette colour of a cluster number: the number taken as an unsigned
/// 64-bit value (two's complement for negatives) modulo 12, so 13 gives entry
/// 1 and -1 entry 3.
const std::string& ClusterColour(int32_t clusterNumber);

/// Gives the record the tags "HP" (guide, "_", cluster field) and "YC" (the
/// cluster's colour), both strings, replacing any it carried already.
void SetClusterTags(BAM::RawBamRecord& record, const PigmorerReadInfo& info);

}  // namespace Selvo
}  // namespace Nuvora
