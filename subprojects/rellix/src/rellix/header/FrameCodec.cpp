/*
 * Maps a read group's frame codec to and from its name in a header, and builds the frame encoder
 * that a name stands for. FrameCodecName and FrameCodecFromName translate the enum. Only V2 needs
 * an encoder, and for V2 the encoder's own name is written. MakeFrameEncoder takes the two bit
 * counts out of a V2 name through BitCount, which turns std::stoi failures into errors that quote
 * the whole name.
 */
#include "rellix/header/FrameCodec.h"

#include <stdexcept>
#include <string_view>
#include <vector>

#include "rellix/files/StringUtilities.h"

namespace Nuvora {
namespace BAM {
namespace {

constexpr std::string_view RawName{"Frames"};
constexpr std::string_view V1Name{"CodecV1"};
constexpr std::string_view V2Prefix{"CodecV2"};

bool IsV2Name(const std::string& name)
{
    // This is a prefix match only, so the bare "CodecV2" or "CodecV2x" also counts as V2.
    return name.starts_with(V2Prefix);
}

std::string MalformedV2Name(const std::string& name, const std::string& problem)
{
    return "[rellix] read group ERROR: malformed frame codec name '" + name + "': " + problem;
}

int32_t BitCount(const std::string& field, const std::string& name)
{
    try {
        // std::stoi skips leading whitespace, takes a sign and stops at the first non-digit, so
        // "8x" gives 8.
        return std::stoi(field);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument{
            MalformedV2Name(name, "expected CodecV2/<exponent bits>/<mantissa bits>")};
    } catch (const std::out_of_range&) {
        throw std::out_of_range{MalformedV2Name(name, "bit count out of range")};
    }
}

}  // namespace

std::string FrameCodecName(FrameCodec codec, const Data::FrameEncoder& encoder)
{
    switch (codec) {
        case FrameCodec::RAW:
            return std::string{RawName};
        case FrameCodec::V1:
            return std::string{V1Name};
        case FrameCodec::V2:
            return encoder.Name();
    }
    // Reached only for an enum value outside the three cases, e.g. an integer 7 cast to
    // FrameCodec.
    throw std::runtime_error{"[rellix] read group ERROR: unrecognized frame codec"};
}

FrameCodec FrameCodecFromName(const std::string& name)
{
    if (name == RawName) return FrameCodec::RAW;
    if (name == V1Name) return FrameCodec::V1;
    if (IsV2Name(name)) return FrameCodec::V2;
    throw std::runtime_error{"[rellix] read group ERROR: unknown codec name '" + name + "'"};
}

Data::FrameEncoder MakeFrameEncoder(const std::string& name)
{
    // Every non-V2 name gets a V1 encoder, "Frames" included; FrameCodecFromName is what tells RAW
    // apart from V1.
    if (!IsV2Name(name)) return Data::V1FrameEncoder{};

    const std::vector<std::string> fields = Split(name, '/');
    // The bare "CodecV2" passes FrameCodecFromName as V2 but fails here, because it splits into a
    // single field.
    if (fields.size() < 3) {
        throw std::invalid_argument{
            MalformedV2Name(name, "expected CodecV2/<exponent bits>/<mantissa bits>")};
    }
    // For example, "CodecV2/6/2" splits into "CodecV2", "6" and "2", giving 6 exponent and 2
    // mantissa bits.
    const int32_t exponentBits = BitCount(fields[1], name);
    const int32_t mantissaBits = BitCount(fields[2], name);
    return Data::V2FrameEncoder{exponentBits, mantissaBits};
}

}  // namespace BAM
}  // namespace Nuvora
