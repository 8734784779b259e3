/*
 * Checks the MD5-based ID functions against known digests and how ReadGroupRecord::SetId splits an
 * ID into a base ID and a barcode pair. Also checks that a malformed barcode suffix throws and
 * leaves the record untouched, and covers the hexadecimal conversion between IDs and 32-bit
 * integers.
 */
#include "rellix/header/ReadGroupId.h"

#include <gtest/gtest.h>

#include "rellix/header/ReadGroupRecord.h"
#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

// Expected digests are those of coreutils' md5sum over the same bytes.
TEST(ReadGroupIdTest, IdsAreTheLeadingDigitsOfTheMd5OfMovieAndReadType)
{
    // The digest of zero bytes.
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Hex("m1//SUBREAD"), "a09d3ff62c20e0aacbb4587cf2cac4af");
    // These are the first 8 digits of the digest checked just above.
    EXPECT_EQ(ComputeReadGroupId("m1", "SUBREAD"), "a09d3ff6");
    EXPECT_EQ(ComputeReadGroupId("movieA", "CCS"), "54f3b063");
    EXPECT_EQ(ComputeBarcodedReadGroupId("m1", "SUBREAD", "3--7"), "a7645946/3--7");
    EXPECT_EQ(ComputeBarcodedReadGroupId("m1", "SUBREAD", std::pair<int16_t, int16_t>{3, 7}),
              "a7645946/3--7");
    // std::to_string writes -1 with its sign, so the separator and the sign run together as three
    // dashes.
    EXPECT_EQ(
        ComputeBarcodedReadGroupId("m1", "SUBREAD", std::pair<int16_t, int16_t>{3, -1}).substr(8),
        "/3---1");
}

TEST(ReadGroupIdTest, SetIdDerivesBaseIdAndBarcodes)
{
    using Pair = ReadGroupRecord::BarcodePair;
    // Lenient forms pass: the middle "-" field is never read ("1-x-2"), stoul stops at the first
    // non-digit ("12ab" gives 12), and values are cut to 16 bits (65536 becomes 0, 65537 becomes
    // 1). An ID that starts with "/" has an empty base ID.
    const std::vector<std::tuple<std::string, std::string, std::optional<Pair>>> cases{
        {"abcd1234", "abcd1234", std::nullopt},
        {"abcd1234/0--1", "abcd1234", Pair{0, 1}},
        {"abcd1234/12--65535", "abcd1234", Pair{12, 65535}},
        {"abcd1234/1-x-2", "abcd1234", Pair{1, 2}},
        {"abcd1234/12ab--3", "abcd1234", Pair{12, 3}},
        {"abcd1234/65536--65537", "abcd1234", Pair{0, 1}},
        {"/1--2", "", Pair{1, 2}},
    };
    for (const auto& [id, baseId, barcodes] : cases) {
        ReadGroupRecord record;
        record.SetId(id);
        EXPECT_EQ(record.Id(), id);
        EXPECT_EQ(record.BaseId(), baseId) << id;
        EXPECT_EQ(record.Barcodes(), barcodes) << id;
        EXPECT_EQ(ReadGroupRecord::GetBaseId(id), baseId);
    }
    // The string constructor parses through SetId.
    ReadGroupRecord record{"abc/3--4"};
    EXPECT_EQ(record.BarcodeForward(), 3);
    EXPECT_EQ(record.BarcodeReverse(), 4);
    // An ID without a "/" clears the barcode pair left by the previous ID.
    record.SetId("plain");
    EXPECT_FALSE(record.Barcodes());
    EXPECT_FALSE(record.BarcodeForward());
    EXPECT_EQ(record.SetId("m1", "SUBREAD").Id(), "a09d3ff6");
    // SetId with a movie and a read type only derives the ID; it does not store the movie name.
    EXPECT_EQ(record.MovieName(), "");
}

TEST(ReadGroupIdTest, MalformedBarcodeSuffixFailsAndChangesNothing)
{
    // Each suffix either fails to split into exactly three "-" fields or has an end field that
    // stoul rejects. In "a/b/1--2" the split happens at the first "/", so "b/1" is not a number.
    for (const std::string id :
         {"abcd1234/0-1", "abcd1234/0---1", "abcd1234/0--", "abcd1234/", "abcd1234/--1",
          "abcd1234/x--1", "a/b/1--2", "abcd1234/99999999999999999999999--1",
          // Four fields whose first and third are numbers: exactly three are needed.
          "x/1-2-3-4"}) {
        ReadGroupRecord record{"before/5--6"};
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.SetId(id); }),
                  "[rellix] read group ERROR: could not fetch barcodes from malformed read group "
                  "ID: " +
                      id + " Must be in the form: {RGID_STRING}/{bcForward}--{bcReverse}");
        // SetId works out the barcodes before assigning anything, so the old ID, base ID and pair
        // all survive the throw.
        EXPECT_EQ(record.Id(), "before/5--6");
        EXPECT_EQ(record.BaseId(), "before");
        EXPECT_EQ(record.Barcodes(), (ReadGroupRecord::BarcodePair{5, 6})) << id;
    }
}

TEST(ReadGroupIdTest, NumericIdsAreHexadecimalBaseIds)
{
    EXPECT_EQ(ReadGroupRecord::IdToInt("0000000a/3--4"), 10);
    // 0xffffffff is reinterpreted as a signed 32-bit value.
    EXPECT_EQ(ReadGroupRecord::IdToInt("ffffffff"), -1);
    // Nine digits parse fine, then the cast to uint32_t keeps the low 32 bits, which is 0xffffffff
    // again.
    EXPECT_EQ(ReadGroupRecord::IdToInt("1ffffffff"), -1);
    EXPECT_THROW(ReadGroupRecord::IdToInt(""), std::invalid_argument);
    // An empty base ID has no digits to parse.
    EXPECT_THROW(ReadGroupRecord::IdToInt("/3--4"), std::invalid_argument);
    // Seventeen digits exceed what stoul can hold.
    EXPECT_THROW(ReadGroupRecord::IdToInt("fffffffffffffffff"), std::out_of_range);
    EXPECT_EQ(ReadGroupRecord::IntToId(255), "000000ff");
    EXPECT_EQ(ReadGroupRecord::IntToId(-1), "ffffffff");
    // "80000000" maps to the most negative int32_t and back again.
    for (const std::string id : {"a09d3ff6", "00000000", "80000000", "7fffffff"})
        EXPECT_EQ(ReadGroupRecord::IntToId(ReadGroupRecord::IdToInt(id)), id);
}
