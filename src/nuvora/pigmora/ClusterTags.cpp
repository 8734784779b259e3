#include "nuvora/pigmora/ClusterTags.h"

#include "nuvora/pigmora/PigmorerReadInfo.h"
#include "rellix/record/Tag.h"

namespace Nuvora {
namespace Selvo {

const std::string& ClusterColour(int32_t clusterNumber)
{
    const auto index = static_cast<uint64_t>(static_cast<int64_t>(clusterNumber));
    return ClusterPalette[index % ClusterPalette.size()];
}

void SetClusterTags(BAM::RawBamRecord& record, const PigmorerReadInfo& info)
{
    // A record tagged by an earlier run gets this run's values: adding alone
    // would keep the old ones.
    record.RemoveTag("HP");
    record.RemoveTag("YC");
    record.AddTag("HP", BAM::Tag{info.guide + "_" + info.cluster});
    record.AddTag("YC", BAM::Tag{ClusterColour(info.clusterNumber)});
}

}  // namespace Selvo
}  // namespace Nuvora
