/*
 * Provides small text helpers. The case-insensitive suffix test and the whitespace stripper are
 * computed here; Split and Join forward to Utility's versions.
 */
#include "rellix/files/StringUtilities.h"

#include <algorithm>
#include <cctype>

#include "utility/StringUtils.h"

namespace Nuvora {
namespace BAM {

bool EndsWithIgnoringCase(const std::string& text, const std::string& suffix)
{
    // A suffix longer than the text cannot match, and this check also keeps std::equal from
    // reading before the text's start.
    if (suffix.size() > text.size()) return false;
    // Compares both strings from their ends; the unsigned char casts keep toupper defined for
    // bytes above 127.
    return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(), [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) ==
               std::toupper(static_cast<unsigned char>(b));
    });
}

// Both libraries split and join by the same rule; the base library holds it.
std::string Join(const std::vector<std::string>& elements, char delimiter)
{
    return Utility::Join(elements, delimiter);
}

std::string RemoveAllWhitespace(std::string text)
{
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
               text.end());
    return text;
}

std::vector<std::string> Split(const std::string& text, char delimiter)
{
    return Utility::Split(text, delimiter);
}

}  // namespace BAM
}  // namespace Nuvora
