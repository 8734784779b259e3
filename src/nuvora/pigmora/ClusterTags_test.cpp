/*
 * Checks the palette entry by entry, the mapping of cluster numbers (negatives and both int32
 * extremes included) to palette entries, and that SetClusterTags adds or replaces only HP and YC
 * on a record.
 */
#include "nuvora/pigmora/ClusterTags.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>

#include "nuvora/pigmora/PigmorerReadInfo.h"
#include "rellix/record/BamRecord.h"

using namespace Nuvora::Selvo;
using Nuvora::BAM::BamRecord;
using Nuvora::BAM::Tag;

TEST(ClusterTagsTest, PaletteHoldsTheTwelveColoursInOrder)
{
    // Written out here rather than taken from the header, so that a changed or
    // moved entry shows.
    const std::array<std::string, 12> colours{
        "166,206,227", "31,120,180", "178,223,138", "51,160,44",  "251,154,153", "227,26,28",
        "253,191,111", "255,127,0",  "202,178,214", "106,61,154", "255,255,153", "177,89,40"};
    EXPECT_EQ(ClusterPalette, colours);
}

TEST(ClusterTagsTest, ColourIndexIsTheClusterNumberModuloTwelveAsUnsigned)
{
    // The number is sign-extended to 64 bits and read as unsigned before the modulo. 2^64 is 4
    // modulo 12, so -1 (2^64-1) gives 3, -4 gives 0 and -5 gives 11; INT_MAX (2^31-1) is 7 modulo
    // 12.
    const std::vector<std::pair<int32_t, size_t>> table{{0, 0},
                                                        {1, 1},
                                                        {11, 11},
                                                        {12, 0},
                                                        {13, 1},
                                                        {-1, 3},
                                                        {-4, 0},
                                                        {-5, 11},
                                                        {INT_MAX, 7},
                                                        // 2^64 - 2^31 is 8 modulo 12.
                                                        {INT_MIN, 8}};
    for (const auto& [cluster, index] : table)
        EXPECT_EQ(ClusterColour(cluster), ClusterPalette[index]) << cluster;
    EXPECT_EQ(ClusterColour(1), "31,120,180");
    EXPECT_EQ(ClusterColour(-1), "51,160,44");
}

TEST(ClusterTagsTest, TagsAreAddedOrReplacedAndOtherTagsKept)
{
    BamRecord record;
    record.Impl().AddTag("RG", Tag{std::string{"rg1"}});
    // HP is built from the cluster text as written ("3abc"), while YC comes from the number 3
    // alone, so the two may disagree.
    SetClusterTags(record.Impl(), PigmorerReadInfo{"locus1", "3abc", 3});
    EXPECT_EQ(record.Impl().TagValue("HP").ToString(), "locus1_3abc");
    EXPECT_EQ(record.Impl().TagValue("YC").ToString(), "51,160,44");
    EXPECT_EQ(record.Impl().TagValue("RG").ToString(), "rg1");

    // A second colouring, as of an output coloured again, leaves one of each.
    SetClusterTags(record.Impl(), PigmorerReadInfo{"locus2", "13", 13});
    EXPECT_EQ(record.Impl().TagValue("HP").ToString(), "locus2_13");
    EXPECT_EQ(record.Impl().TagValue("YC").ToString(), "31,120,180");
    // RG plus a single HP and a single YC: the earlier pair was removed, not duplicated.
    EXPECT_EQ(record.Impl().Tags().size(), 3u);
}
