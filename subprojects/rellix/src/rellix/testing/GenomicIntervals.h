#pragma once

#include <string>
#include <vector>

#include "data/GenomicInterval.h"

namespace Nuvora {
namespace BAM {
namespace testing {

/// "name:start-end" of each interval, blank-separated: a readable expectation.
inline std::string IntervalsText(const std::vector<Data::GenomicInterval>& intervals)
{
    std::string text;
    for (const auto& interval : intervals) {
        if (!text.empty()) text += ' ';
        text += interval.Name() + ':' + std::to_string(interval.Start()) + '-' +
                std::to_string(interval.End());
    }
    return text;
}

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
