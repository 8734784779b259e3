#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Nuvora {
namespace BAM {

/// Line prefixes of a SAM header.
inline constexpr std::string_view HeaderLineHD{"@HD"};
inline constexpr std::string_view HeaderLineSQ{"@SQ"};
inline constexpr std::string_view HeaderLineRG{"@RG"};
inline constexpr std::string_view HeaderLinePG{"@PG"};
inline constexpr std::string_view HeaderLineCO{"@CO"};

/// Tags of the @HD line.
inline constexpr std::string_view HeaderTagVersion{"VN"};
inline constexpr std::string_view HeaderTagSortOrder{"SO"};
inline constexpr std::string_view HeaderTagNuvoraBamVersion{"nv"};

namespace internal {

/// One "TG:value" field of a header line.
struct HeaderField {
    std::string tag;
    std::string value;
};

/// The fields of a header line after its four-character prefix ("@SQ\t"),
/// split at every tab. A field's tag is its first two characters and its value
/// starts at the fourth; the separator is not checked, so "IDabc" is ID "bc".
/// A line shorter than four characters or a field shorter than three (an
/// empty field between two tabs included) throws std::out_of_range; a
/// trailing tab is harmless.
std::vector<HeaderField> SplitHeaderLine(const std::string& line);

/// A tab, the tag, ":" and the value, unchecked.
std::string FormatHeaderField(std::string_view tag, std::string_view value);

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
