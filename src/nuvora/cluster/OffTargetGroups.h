#pragma once

#include <string>
#include <unordered_set>

#include "nuvora/cluster/GuideInfo.h"

namespace Nuvora {
namespace Selvo {

/// Logs one WARN line for each off-target group name (ReadOffTargetGroups)
/// that is the group of no guide record, naming it and the list file
/// `listFile`, in byte-wise order of the names: such a name excludes
/// nothing, as a misspelt or miscased name would. The run goes on.
void WarnUnmatchedOffTargetGroups(const std::unordered_set<std::string>& offTargetGroups,
                                  const GuideInfo& guides, const std::string& listFile);

}  // namespace Selvo
}  // namespace Nuvora
