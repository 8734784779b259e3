/*
 * Turns system-clock instants into the UTC texts written in dataset documents. SplitSeconds cuts a
 * time into whole seconds and milliseconds, and FormatUtc renders the seconds with strftime. Each
 * formatter appends the milliseconds only when they are positive, and FormatTimeStampedName builds
 * on FormatCompactTime. TimePointOfSeconds range-checks the seconds before converting them.
 */
#include "rellix/dataset/TimeStamps.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace Nuvora {
namespace BAM {
namespace internal {
namespace {

struct SplitTime {
    std::time_t seconds;
    int32_t milliseconds;  // whole milliseconds into the second, -999 to 999
};

SplitTime SplitSeconds(const TimePoint time)
{
    // Truncated toward zero, as the stamps of every other writer of these
    // documents are: a time before 1970 names the second after it, and its
    // negative fraction is not written.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch());
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch() - seconds);
    return {static_cast<std::time_t>(seconds.count()), static_cast<int32_t>(ms.count())};
}

std::string FormatUtc(const std::time_t seconds, const char* format)
{
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[50];
    // strftime returns 0 when the text does not fit the buffer, which yields an empty string.
    const size_t length = std::strftime(buffer, sizeof buffer, format, &utc);
    return std::string(buffer, length);
}

}  // namespace

TimePoint TimePointOfSeconds(const std::time_t seconds)
{
    // limit is the most whole seconds the clock's duration can hold, so the conversion below
    // cannot overflow; with nanosecond ticks it is about 9.22e9, roughly 292 years.
    constexpr std::time_t limit =
        std::chrono::duration_cast<std::chrono::seconds>(TimePoint::duration::max()).count();
    if (seconds > limit || seconds < -limit) {
        throw std::out_of_range{
            "[rellix] dataset ERROR: time stamp out of range: " + std::to_string(seconds) +
            " seconds since 1970, beyond " + std::to_string(limit) + " either way"};
    }
    return TimePoint{std::chrono::seconds{seconds}};
}

std::string FormatCreatedAt(const TimePoint time)
{
    const SplitTime t = SplitSeconds(time);
    std::string text = FormatUtc(t.seconds, "%FT%T");
    // Only a positive fraction is written, zero-padded to three digits: 5 ms gives ".005".
    if (t.milliseconds > 0) {
        char fraction[16];
        std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(t.milliseconds));
        text += fraction;
    }
    return text + 'Z';
}

std::string FormatCompactTime(const TimePoint time)
{
    const SplitTime t = SplitSeconds(time);
    std::string text = FormatUtc(t.seconds, "%y%m%d_%H%M%S");
    // Unpadded, unlike FormatCreatedAt: 5 ms appends "5" and 123 ms appends "123".
    if (t.milliseconds > 0) text += std::to_string(t.milliseconds);
    return text;
}

std::string FormatTimeStampedName(const std::string& typeName, const TimePoint time)
{
    std::string name = typeName;
    for (char& c : name) {
        // Only ASCII 'A' to 'Z' change, so the bytes of multibyte UTF-8 pass through unchanged.
        if (c == '.') {
            c = '_';
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name + '-' + FormatCompactTime(time);
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
