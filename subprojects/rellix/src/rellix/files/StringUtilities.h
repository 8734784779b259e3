#pragma once

#include <string>
#include <vector>

namespace Nuvora {
namespace BAM {

/// True when the text ends with the suffix, letters compared upper-cased
/// (toupper of the global C locale).
bool EndsWithIgnoringCase(const std::string& text, const std::string& suffix);

/// The elements with one delimiter between neighbours; "" for an empty list.
std::string Join(const std::vector<std::string>& elements, char delimiter);

/// The text without any character that isspace() classifies as white space.
std::string RemoveAllWhitespace(std::string text);

/// The fields between delimiters, in order. Empty fields between delimiters
/// and before a leading delimiter are kept; a trailing delimiter adds no empty
/// field; the empty text gives no field ("a,,b" -> a,"",b; "a," -> a; "" -> {}).
std::vector<std::string> Split(const std::string& text, char delimiter);

}  // namespace BAM
}  // namespace Nuvora
