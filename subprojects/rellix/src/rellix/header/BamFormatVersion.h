#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace Nuvora {
namespace BAM {

/// The version of our BAM conventions that a file declares in the "nv" tag of
/// its @HD line: major.minor.revision.
///
/// Parsing reads up to three dot-separated numbers the way std::stoi does
/// (leading blanks and a sign allowed, reading stops at the first other
/// character, so "3x.0y.1z" is 3.0.1); missing numbers are 0 and pieces after
/// the third are ignored. A parsed version never holds a negative number.
class BamFormatVersion {
public:
    /// The version written into headers that carry none of their own.
    static const BamFormatVersion Current;
    /// The oldest version the library accepts.
    static const BamFormatVersion Minimum;

    constexpr BamFormatVersion() = default;
    constexpr BamFormatVersion(int32_t major, int32_t minor, int32_t revision)
        : major_{major}, minor_{minor}, revision_{revision}
    {
    }

    /// Throws std::runtime_error for an empty or unreadable text (the
    /// "failed to parse" message naming the text and the reason) and for a
    /// negative number.
    explicit BamFormatVersion(const std::string& text);

    int32_t Major() const { return major_; }
    int32_t Minor() const { return minor_; }
    int32_t Revision() const { return revision_; }

    /// "major.minor.revision", e.g. "3.0.7".
    std::string ToString() const;

    /// Ordered by major, then minor, then revision.
    friend constexpr auto operator<=>(const BamFormatVersion&, const BamFormatVersion&) = default;

private:
    int32_t major_ = 0;
    int32_t minor_ = 0;
    int32_t revision_ = 0;
};

std::ostream& operator<<(std::ostream& out, const BamFormatVersion& version);

}  // namespace BAM
}  // namespace Nuvora
