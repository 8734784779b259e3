/*
 * Checks that each column buffer's default capacity fills 64 KiB for its element type. Also checks
 * that full buffers spill to one shared temporary file as chunks interleaved in spill order, and
 * that those chunks read back intact.
 */
#include "rellix/nvi/NviColumnBuffer.h"

#include <gtest/gtest.h>

#include "rellix/files/FileUtilities.h"
#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

TEST(NviColumnBufferTest, EveryBufferHolds64KiB)
{
    // Capacity is 65536 divided by the element size: 4-byte types give 16384, 8-byte 8192, 2-byte
    // 32768 and 1-byte 65536.
    EXPECT_EQ(NviColumnBuffer<int32_t>{}.Capacity(), 16384u);
    EXPECT_EQ(NviColumnBuffer<float>{}.Capacity(), 16384u);
    EXPECT_EQ(NviColumnBuffer<int64_t>{}.Capacity(), 8192u);
    EXPECT_EQ(NviColumnBuffer<int16_t>{}.Capacity(), 32768u);
    EXPECT_EQ(NviColumnBuffer<uint8_t>{}.Capacity(), 65536u);
}

TEST(NviColumnBufferTest, SpillsFullBuffersAsChunksOfTheTempFile)
{
    const TempDirectory dir;
    std::vector<int64_t> back;
    {
        NviTempFile temp{dir.File("x.nvi.build")};
        NviColumnBuffer<int16_t> shorts{3};
        NviColumnBuffer<int64_t> longs{2};
        // With capacities 3 and 2 the spills interleave: longs spill at i = 1, 3 and 5, and shorts
        // at i = 2 and 5. So the second longs chunk starts after 16 bytes of longs and 6 bytes of
        // shorts, at offset 22.
        for (int i = 0; i < 7; ++i) {
            shorts.Push(static_cast<int16_t>(-i));
            longs.Push(i * 1000000000000LL);
            shorts.Spill(temp, true);
            longs.Spill(temp, true);
        }
        shorts.Spill(temp, false);
        longs.Spill(temp, false);
        longs.Spill(temp, false);  // empty: no chunk

        ASSERT_EQ(shorts.Chunks().size(), 3u);
        EXPECT_EQ(shorts.Chunks()[2].count, 1u);
        ASSERT_EQ(longs.Chunks().size(), 4u);
        EXPECT_EQ(longs.Chunks()[1].position, 2 * 8 + 3 * 2);  // chunks follow in spill order

        std::vector<int16_t> piece;
        temp.Read(shorts.Chunks()[1], piece);
        EXPECT_EQ(piece, (std::vector<int16_t>{-3, -4, -5}));
        std::vector<int64_t> part;
        for (const NviTempChunk& chunk : longs.Chunks()) {
            temp.Read(chunk, part);
            back.insert(back.end(), part.begin(), part.end());
        }
        temp.Remove();
        EXPECT_FALSE(FileUtilities::Exists(dir.File("x.nvi.build")));
        EXPECT_NO_THROW(temp.Read(longs.Chunks()[0], part));  // still open
    }
    EXPECT_EQ(back.size(), 7u);
    EXPECT_EQ(back[6], 6000000000000LL);
}
