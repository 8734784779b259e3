/*
 * Tests the lossy 8-bit frame codec. It decodes the first and last code of each 64-code block and
 * encodes ranges of frames to their expected code and decoded value. It also checks exact round
 * trips for small frames and runs an exhaustive check that every frame up to MAX_FRAME gets the
 * nearest code.
 */
#include "data/V1FrameEncoder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Nuvora::Data;

TEST(V1FrameEncoderTest, DecodesEveryBlock)
{
    const std::vector<uint8_t> codes{0, 63, 64, 127, 128, 191, 192, 255};
    EXPECT_EQ(V1FrameEncoder{}.Decode(codes), Frames({0, 63, 64, 190, 192, 444, 448, 952}));
    EXPECT_EQ(V1FrameEncoder{}.Name(), "CodecV1");
}

TEST(V1FrameEncoderTest, EncodesToTheNearestCode)
{
    // In each row, every frame from first to last encodes to code and decodes to decoded. For
    // example, 191 lies halfway between 190 and 192 and takes the higher code 128, which decodes
    // to 192.
    const struct {
        uint16_t first, last;
        uint8_t code;
        uint16_t decoded;
    } rows[] = {
        {65, 66, 65, 66},     {189, 190, 127, 190},   {191, 193, 128, 192}, {194, 197, 129, 196},
        {442, 445, 191, 444}, {446, 451, 192, 448},   {452, 459, 193, 456}, {940, 947, 254, 944},
        {948, 952, 255, 952}, {953, 65535, 255, 952},
    };
    const V1FrameEncoder codec;
    for (const auto& row : rows) {
        // The counter is 32-bit so that the loop ends when last is 65535 instead of wrapping.
        for (uint32_t frame = row.first; frame <= row.last; ++frame) {
            const auto codes = codec.Encode(Frames{static_cast<uint16_t>(frame)});
            ASSERT_EQ(codes, std::vector<uint8_t>{row.code}) << frame;
            EXPECT_EQ(codec.Decode(codes), Frames{row.decoded}) << frame;
        }
    }
    // Frames 0 to 63 lie in the step-1 block and 64 is exactly the first value of the next block,
    // so each survives the round trip unchanged.
    Frames exact(65);
    for (uint16_t f = 0; f <= 64; ++f) exact[f] = f;
    EXPECT_EQ(codec.Decode(codec.Encode(exact)), exact);
}

TEST(V1FrameEncoderTest, EveryFrameGetsTheNearestCode)
{
    const V1FrameEncoder codec;
    std::vector<uint8_t> all(256);
    for (int code = 0; code < 256; ++code) all[code] = static_cast<uint8_t>(code);
    const Frames decoded = codec.Decode(all);
    for (uint16_t frame = 0; frame <= V1FrameEncoder::MAX_FRAME; ++frame) {
        const uint8_t code = codec.Encode(Frames{frame})[0];
        const int error = std::abs(decoded[code] - frame);
        // All 256 codes are compared, so a tie passes only when the chosen code is the higher one.
        for (int other = 0; other < 256; ++other) {
            const int otherError = std::abs(decoded[other] - frame);
            // Nearest, and the higher code at a tie.
            ASSERT_TRUE(error < otherError || (error == otherError && code >= other))
                << frame << " " << int(code) << " " << other;
        }
    }
}
