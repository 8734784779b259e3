/*
 * Small string helpers: joining with a char delimiter, dropping every white-space byte, and
 * splitting at a char delimiter.
 */
#include "rellix/StringUtilities.h"

#include <algorithm>
#include <cctype>

namespace Nuvora {
namespace BAM {

std::string Join(const std::vector<std::string>& elements, char delimiter)
{
    std::string result;
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) result += delimiter;
        result += elements[i];
    }
    return result;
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
    // Same fields as reading the text with getline(stream, field, delimiter).
    std::vector<std::string> fields;
    size_t begin = 0;
    // Stopping once begin reaches the end is what drops a final empty field: "a," gives {"a"},
    // ",a" gives {"", "a"} and an empty text gives no fields.
    while (begin < text.size()) {
        const size_t end = text.find(delimiter, begin);
        if (end == std::string::npos) {
            fields.emplace_back(text, begin);
            break;
        }
        fields.emplace_back(text, begin, end - begin);
        begin = end + 1;
    }
    return fields;
}

}  // namespace BAM
}  // namespace Nuvora
