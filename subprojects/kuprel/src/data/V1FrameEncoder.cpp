#include "data/V1FrameEncoder.h"

#include <algorithm>
#include <array>

namespace Nuvora {
namespace Data {
namespace {

// Both tables are computed by the compiler, so they exist before any static
// initialiser of the program can use the codec.

constexpr std::array<uint16_t, 256> MakeDecodeTable()
{
    std::array<uint16_t, 256> table{};
    for (int code = 0; code < 256; ++code) {
        const int block = code / 64;
        table[code] = static_cast<uint16_t>((64 + code % 64) * (1 << block) - 64);
    }
    return table;
}

constexpr auto kDecodeTable = MakeDecodeTable();

// Every frame gets the code whose decoded value is nearest; a frame exactly
// halfway between two decoded values gets the higher code.
constexpr std::array<uint8_t, V1FrameEncoder::MAX_FRAME + 1> MakeEncodeTable()
{
    std::array<uint8_t, V1FrameEncoder::MAX_FRAME + 1> table{};
    for (int code = 0; code < 255; ++code) {
        const int low = kDecodeTable[code];
        const int high = kDecodeTable[code + 1];
        const int mid = (low + high) / 2;
        for (int frame = low; frame < high; ++frame) {
            table[frame] = static_cast<uint8_t>(frame < mid || high == low + 1 ? code : code + 1);
        }
    }
    table[V1FrameEncoder::MAX_FRAME] = 255;
    return table;
}

constexpr auto kEncodeTable = MakeEncodeTable();

static_assert(kDecodeTable[255] == V1FrameEncoder::MAX_FRAME);
static_assert(kEncodeTable[65] == 65 && kEncodeTable[66] == 65 && kEncodeTable[191] == 128);

}  // namespace

std::vector<uint8_t> V1FrameEncoder::Encode(const Frames& frames) const
{
    std::vector<uint8_t> codes;
    codes.reserve(frames.size());
    for (const uint16_t frame : frames) {
        codes.push_back(kEncodeTable[std::min(frame, MAX_FRAME)]);
    }
    return codes;
}

Frames V1FrameEncoder::Decode(const std::vector<uint8_t>& codes) const
{
    Frames frames;
    frames.reserve(codes.size());
    for (const uint8_t code : codes) frames.push_back(kDecodeTable[code]);
    return frames;
}

}  // namespace Data
}  // namespace Nuvora
