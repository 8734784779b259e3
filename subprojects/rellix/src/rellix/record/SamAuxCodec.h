#pragma once

#include <string>

#include "rellix/record/Tag.h"
#include "rellix/record/TagMap.h"

namespace Nuvora {
namespace BAM {

/// Tags to and from SAM text ("NM:i:5", fields separated by tabs), and the
/// tag-and-value fields of SAM header lines.
class SamAuxCodec {
public:
    /// "\t" + tag + ":" + value, nothing checked or escaped.
    static std::string FormatHeaderField(const std::string& tag, const std::string& value);

    /// One field: integers as "i", floats with six significant digits, texts
    /// as "Z" (or "H" when marked HEX_STRING), ASCII_CHAR tags as "A"; the
    /// empty text for a null tag. A name of other than two characters throws.
    static std::string EncodeTag(const std::string& name, const Tag& tag);

    /// The fields of all tags in name order, joined by tabs.
    static std::string Encode(const TagMap& tags);

    /// The fields of a tab-separated text. Fields of five characters or fewer
    /// are skipped; a name met again takes the later value. Integers take the narrowest kind that
    /// holds the value (unsigned unless negative), whatever their type letter; array elements keep
    /// only their element width's low bits and never fail.
    static TagMap Decode(const std::string& text);
};

}  // namespace BAM
}  // namespace Nuvora
