#pragma once

#include <chrono>
#include <ctime>
#include <string>

namespace Nuvora {
namespace BAM {
namespace internal {

using TimePoint = std::chrono::system_clock::time_point;

/// The instant `seconds` after 1970-01-01T00:00:00Z as a time point, which
/// holds about 292 years either way (1677 to 2262). A time outside that is
/// std::out_of_range "[rellix] dataset ERROR: time stamp out of range: ...".
TimePoint TimePointOfSeconds(std::time_t seconds);

/// A creation time in UTC: "%FT%T", then "." and three-digit milliseconds
/// when at least one whole millisecond has passed in the second, then "Z"
/// ("2021-03-04T10:15:30.005Z", "2021-03-04T10:15:30Z").
std::string FormatCreatedAt(TimePoint time);

/// The UTC time as "%y%m%d_%H%M%S", then the whole milliseconds in plain
/// decimal when there is at least one ("210304_1015305" at 10:15:30.005).
std::string FormatCompactTime(TimePoint time);

/// A time-stamped name: the type name lowered ('.' becomes '_', only 'A' to
/// 'Z' change case), "-" and FormatCompactTime
/// ("nuvora_dataset_subreadset-210304_1015305" at 10:15:30.005).
std::string FormatTimeStampedName(const std::string& typeName, TimePoint time);

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
