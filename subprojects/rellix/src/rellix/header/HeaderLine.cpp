/*
 * Splits a header line into tag/value fields and formats a single field back, the two halves that
 * the record types use to read and write their @ lines.
 */
#include "rellix/header/HeaderLine.h"

#include "rellix/files/StringUtilities.h"

namespace Nuvora {
namespace BAM {
namespace internal {

std::vector<HeaderField> SplitHeaderLine(const std::string& line)
{
    std::vector<HeaderField> fields;
    // substr(4) drops the "@XX" prefix and its tab, and substr(3) drops the two-character tag and
    // the separator after it.
    for (const std::string& field : Split(line.substr(4), '\t'))
        fields.push_back({field.substr(0, 2), field.substr(3)});
    return fields;
}

std::string FormatHeaderField(std::string_view tag, std::string_view value)
{
    std::string field{"\t"};
    field.append(tag).append(":").append(value);
    return field;
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
