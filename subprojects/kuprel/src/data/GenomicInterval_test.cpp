/*
 * Checks how GenomicInterval parses region strings, which malformed strings it refuses and with
 * what exceptions, that differing names make every comparison false, and what IsValid accepts
 * along with the chained setters.
 */
#include "data/GenomicInterval.h"

#include <gtest/gtest.h>

using namespace Nuvora::Data;

TEST(GenomicIntervalTest, ParsesRegions)
{
    const GenomicInterval whole("chr1");
    EXPECT_EQ(whole.Name(), "chr1");
    // A bare name covers the whole sequence: [0, 2^29), and 2^29 is 536870912.
    EXPECT_EQ(whole.Interval(), Interval(0, 536870912));

    const GenomicInterval region("chr1:100-200");
    EXPECT_EQ(region.Name(), "chr1");
    EXPECT_EQ(region.Start(), 100);
    EXPECT_EQ(region.End(), 200);
    EXPECT_EQ(region.Length(), 100);

    // The parser does not reorder the bounds, so 200-100 keeps start 200 and end 100. Interval
    // treats it as empty, so its length is 0.
    const GenomicInterval inverted("chr1:200-100");
    EXPECT_EQ(inverted.Start(), 200);
    EXPECT_EQ(inverted.End(), 100);
    EXPECT_EQ(inverted.Length(), 0);
    // An empty name still parses. Only IsValid refuses it.
    EXPECT_EQ(GenomicInterval(":1-2").Name(), "");
}

TEST(GenomicIntervalTest, RefusesMalformedRegions)
{
    // Each of these has the wrong number of ':' or '-' fields. Each gets the same runtime_error,
    // which quotes the region.
    for (const std::string region : {"chr1:1:2", "chr1:100", "chr1:1-2-3", "a:b:c:d"}) {
        try {
            GenomicInterval parsed(region);
            ADD_FAILURE() << region;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "[kuprel] genomic interval ERROR: malformed region string '" + region + "'");
        }
    }
    try {
        // "x-5" has the right shape, so the error comes from the number conversion:
        // invalid_argument whose what() is "stoi".
        GenomicInterval parsed("chr1:x-5");
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "stoi");
    }
    // 99999999999 does not fit an int, so the conversion throws out_of_range.
    EXPECT_THROW(GenomicInterval("chr1:1-99999999999"), std::out_of_range);
}

TEST(GenomicIntervalTest, DifferentNamesNeverMatch)
{
    const GenomicInterval a("chr1", 0, 100);
    const GenomicInterval b("chr2", 0, 100);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a.Intersects(b));
    EXPECT_FALSE(a.Covers(b));
    EXPECT_FALSE(a.CoveredBy(b));
    EXPECT_TRUE(a == GenomicInterval("chr1:0-100"));
    // [0, 100) and [99, 300) share position 99.
    EXPECT_TRUE(a.Intersects(GenomicInterval("chr1", 99, 300)));
    EXPECT_TRUE(a.Covers(GenomicInterval("chr1", 10, 20)));
    EXPECT_TRUE(GenomicInterval("chr1", 10, 20).CoveredBy(a));
}

TEST(GenomicIntervalTest, ValidityAndSetters)
{
    EXPECT_TRUE(GenomicInterval("chr1", 0, 1).IsValid());
    EXPECT_FALSE(GenomicInterval("", 0, 10).IsValid());
    EXPECT_FALSE(GenomicInterval("chr1", -1, 10).IsValid());
    // start == end is empty and so is not valid.
    EXPECT_FALSE(GenomicInterval("chr1", 5, 5).IsValid());

    GenomicInterval g;
    // Each setter returns the object, so the calls chain.
    g.Name("chrM").Start(3).End(9);
    EXPECT_EQ(g, GenomicInterval("chrM", 3, 9));
    g.Interval(Interval(1, 2));
    EXPECT_EQ(g.End(), 2);
}
