/*
 * Compares the off-target group names from a list file with the groups of the loaded guide records
 * and logs a warning for each name that no guide belongs to.
 */
#include "nuvora/cluster/OffTargetGroups.h"

#include <set>

#include "logging/LogMessage.h"
#include "nuvora/cluster/LocusNames.h"
#include "utility/StringUtils.h"

namespace Nuvora {
namespace Selvo {

void WarnUnmatchedOffTargetGroups(const std::unordered_set<std::string>& offTargetGroups,
                                  const GuideInfo& guides, const std::string& listFile)
{
    // An empty list needs no scan of the guides.
    if (offTargetGroups.empty()) return;
    std::unordered_set<std::string> groups;
    for (const auto& [name, guide] : guides.nameToGuide) groups.insert(GroupName(name));
    // std::set orders the unmatched names byte-wise, so the warnings come out in a stable order
    // from run to run.
    std::set<std::string> unmatched;
    for (const auto& name : offTargetGroups) {
        if (groups.count(name) == 0) unmatched.insert(name);
    }
    for (const auto& name : unmatched) {
        NUVORA_LOG_AS("KivRunner", Logging::LogLevel::WARN)
            << "Off-target group \"" << Utility::Excerpt(name) << "\" listed in "
            << Utility::Excerpt(listFile)
            << " is the group of no guide, so it excludes nothing (a group is the part of a "
               "guide name after its first '|', or the whole name without one; case counts).";
    }
}

}  // namespace Selvo
}  // namespace Nuvora
