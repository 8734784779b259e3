/*
 * Checks that FrameEncoder forwards to whichever codec it holds, that copies survive their source,
 * and Frames' V1 shortcuts, equality and printing.
 */
#include "data/FrameEncoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using namespace Nuvora::Data;

TEST(FrameEncoderTest, ForwardsToTheHeldCodec)
{
    const FrameEncoder v1{V1FrameEncoder{}};
    const FrameEncoder v2{V2FrameEncoder{2, 4}};
    EXPECT_EQ(v1.Name(), "CodecV1");
    EXPECT_EQ(v2.Name(), "CodecV2/2/4");
    EXPECT_EQ(v1.Encode(Frames{191}), std::vector<uint8_t>{128});
    EXPECT_EQ(v2.Encode(Frames{191}), std::vector<uint8_t>{57});
    // V1 does not round-trip this value: 191 encodes to 128, and 128 decodes to 192.
    EXPECT_EQ(v1.Decode({128}), Frames{192});
    // The 2/4 codec refuses code 64.
    EXPECT_THROW(v2.Decode({64}), std::runtime_error);
}

TEST(FrameEncoderTest, CopiesOutliveTheirSource)
{
    auto source = std::make_unique<FrameEncoder>(V2FrameEncoder{3, 5});
    FrameEncoder copy = *source;
    FrameEncoder assigned{V1FrameEncoder{}};
    assigned = *source;
    // Destroying the source shows that copy and assigned hold their own cloned codecs.
    source.reset();
    EXPECT_EQ(copy.Name(), "CodecV2/3/5");
    EXPECT_EQ(assigned.Decode({255}), Frames{8032});
    const FrameEncoder moved = std::move(copy);
    EXPECT_EQ(moved.Name(), "CodecV2/3/5");
}

TEST(FramesTest, V1ShortcutsEqualityAndPrinting)
{
    EXPECT_TRUE(Frames::Encode(Frames{}).empty());
    // The static V1 Decode and the member Encode are inverses for these codes.
    EXPECT_EQ(Frames::Decode({65, 255}), Frames({66, 952}));
    EXPECT_EQ(Frames({66, 952}).Encode(), (std::vector<uint8_t>{65, 255}));
    Frames frames;
    frames.Data(std::vector<uint16_t>{1, 20, 300});
    EXPECT_EQ(frames.Data(), (std::vector<uint16_t>{1, 20, 300}));
    EXPECT_NE(frames, Frames({1, 20}));

    std::ostringstream os;
    os << frames << ' ' << Frames{};
    EXPECT_EQ(os.str(), "Frames(1, 20, 300) Frames()");
}
