/*
 * Tests the exponent-and-mantissa codec for several bit splits: rounding down and saturation on
 * encode, range errors on decode, round trips of every representable value, capping of large
 * exponents at 65535, and refusal of impossible bit counts. DecodeError turns a decode into its
 * error text so that messages can be compared exactly.
 */
#include "data/V2FrameEncoder.h"

#include <gtest/gtest.h>

using namespace Nuvora::Data;

namespace {

std::string DecodeError(const V2FrameEncoder& codec, uint8_t code)
{
    try {
        codec.Decode({code});
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(V2FrameEncoderTest, ThreeFiveRoundsDownAndSaturates)
{
    const V2FrameEncoder codec(3, 5);
    EXPECT_EQ(codec.Name(), "CodecV2/3/5");
    EXPECT_EQ(codec.MantissaBits(), 5);
    const Frames frames{0, 1, 32, 33, 95, 96, 1000, 8031, 8032, 9000, 65535};
    // With 3 and 5, frame 95 has exponent 1 and mantissa (95 - 32) >> 1 = 31, giving code 63. Code
    // 63 decodes to 31 * 2 + 32 = 94, so encoding rounds down.
    const std::vector<uint8_t> codes{0, 1, 32, 32, 63, 64, 160, 254, 255, 255, 255};
    EXPECT_EQ(codec.Encode(frames), codes);
    EXPECT_EQ(codec.Decode(codes), Frames({0, 1, 32, 32, 94, 96, 992, 7904, 8032, 8032, 8032}));
    // 255 is the largest 8-bit code and is inside the 3/5 code space, so it decodes without error.
    EXPECT_EQ(DecodeError(codec, 255), "no error");
}

TEST(V2FrameEncoderTest, SmallCodeSpaceRefusesHighCodes)
{
    const V2FrameEncoder codec(2, 4);
    // Code 63 is exponent 3 with mantissa 15, giving 15 * 8 + 16 * 7 = 232, the largest frame this
    // split can hold.
    EXPECT_EQ(codec.Decode({63}), Frames{15 * 8 + 16 * 7});
    EXPECT_EQ(codec.Encode(Frames{65535}), std::vector<uint8_t>{63});
    // Codes from 64 up lie outside the 6-bit code space and throw, and the message names maxCode_
    // 63.
    EXPECT_EQ(DecodeError(codec, 64),
              "[kuprel] invalid frame encoding ERROR: 64 is out of range [0,63]");
    EXPECT_EQ(DecodeError(codec, 200),
              "[kuprel] invalid frame encoding ERROR: 200 is out of range [0,63]");
}

TEST(V2FrameEncoderTest, TwoSixTopsOutAt952)
{
    const V2FrameEncoder codec(2, 6);
    // Code 255 is exponent 3 with mantissa 63, giving 63 * 8 + 64 * 7 = 952.
    EXPECT_EQ(codec.Decode({255}), Frames{952});
    EXPECT_EQ(codec.Encode(Frames{951, 952, 953, 65535}),
              (std::vector<uint8_t>{254, 255, 255, 255}));
}

TEST(V2FrameEncoderTest, RoundTripKeepsEveryRepresentableValue)
{
    // The splits include zero exponent bits (0/8 is linear) and zero mantissa bits (1/0 has only
    // two codes).
    for (const auto& [e, m] : {std::pair{3, 5}, {2, 6}, {4, 4}, {0, 8}, {1, 0}}) {
        const V2FrameEncoder codec(e, m);
        std::vector<uint8_t> all;
        for (int code = 0; code < (1 << (e + m)); ++code) all.push_back(static_cast<uint8_t>(code));
        const Frames decoded = codec.Decode(all);
        const std::vector<uint8_t> again = codec.Encode(decoded);
        for (size_t code = 0; code < all.size(); ++code) {
            // Codes above 16 bits saturate and cannot come back.
            if (decoded[code] == 65535) continue;
            EXPECT_EQ(again[code], code) << codec.Name();
        }
    }
}

TEST(V2FrameEncoderTest, LargeExponentsSaturateInsteadOfWrapping)
{
    const V2FrameEncoder fourFour(4, 4);
    // Exponent 15, mantissa 15: 15 * 2^15 + 16 * (2^15 - 1) is above 16 bits.
    EXPECT_EQ(fourFour.Decode({255}), Frames{65535});
    const V2FrameEncoder eightZero(8, 0);
    // With 8/0, base is 1 and code e decodes to 2^e - 1. Code 15 gives 32767, code 16 reaches
    // 65535, and every higher code is capped there.
    EXPECT_EQ(eightZero.Decode({0, 1, 15, 16, 255}), Frames({0, 1, 32767, 65535, 65535}));
    // 65535 / 1 + 1 = 65536 has a bit width of 17, so the exponent is 16 and the code is 16, well
    // below maxCode_ 255.
    EXPECT_EQ(eightZero.Encode(Frames{65535}), std::vector<uint8_t>{16});
}

TEST(V2FrameEncoderTest, ImpossibleBitCountsAreRefused)
{
    // -1/5 and 3/-2 have a negative count, while 5/4, 0/9 and 40/0 add up to more than 8 bits.
    for (const auto& [e, m] : {std::pair{-1, 5}, {3, -2}, {5, 4}, {0, 9}, {40, 0}}) {
        EXPECT_THROW(V2FrameEncoder(e, m), std::invalid_argument) << e << "/" << m;
    }
    // Zero bits in total are accepted, and the codec then has the single code 0.
    EXPECT_NO_THROW(V2FrameEncoder(0, 0));
}
