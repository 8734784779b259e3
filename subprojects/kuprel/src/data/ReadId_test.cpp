/*
 * Tests name parsing for consensus and subread names, third fields that give no query interval,
 * the exact error for each kind of bad name, and printing of ids built from parts or from an empty
 * name.
 */
#include "data/ReadId.h"

#include <gtest/gtest.h>

using namespace Nuvora::Data;

namespace {

// Returns the exception's message, or "no error" when the name parses. The stoi cases below expect
// the message "stoi".
std::string ErrorOf(const std::string& name)
{
    try {
        ReadId id(name);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(ReadIdTest, ParsesConsensusAndSubreadNames)
{
    const ReadId ccs("movieA/4194370/ccs");
    EXPECT_EQ(ccs.movieName, "movieA");
    EXPECT_EQ(ccs.holeNumber, 4194370u);
    EXPECT_FALSE(ccs.queryInterval);
    // The string form is the stored full name, so the text round-trips unchanged.
    EXPECT_EQ(std::string(ccs), "movieA/4194370/ccs");

    // The four-field name parses like the three-field one, and the string form still includes
    // "/extra".
    for (const std::string name : {"movie/12/100_250", "movie/12/100_250/extra"}) {
        const ReadId subread(name);
        EXPECT_EQ(subread.movieName, "movie");
        EXPECT_EQ(subread.holeNumber, 12u);
        ASSERT_TRUE(subread.queryInterval) << name;
        EXPECT_EQ(*subread.queryInterval, Interval(100, 250));
        EXPECT_EQ(std::string(subread), name);
    }
    // "abc" has no '_', "1_2_3" has three parts, and "ccs" never has an interval.
    for (const std::string name : {"movie/12/abc", "movie/12/1_2_3", "movie/0/ccs"}) {
        EXPECT_FALSE(ReadId(name).queryInterval) << name;
    }
    // Zero bounds pass the checks, which refuse only negative values.
    EXPECT_EQ(ReadId("movie/0/0_0").queryInterval, Interval(0, 0));
}

TEST(ReadIdTest, RefusesBadNames)
{
    const std::string prefix = "[kuprel] read name ERROR: ";
    // A name without a usable movie field and a name with the wrong number of fields share one
    // message, because both leave the movie name empty.
    const struct {
        std::string name;
        std::string error;
    } cases[] = {
        {"read1", prefix + "movie name must not be empty"},
        {"movie/12", prefix + "movie name must not be empty"},
        {"movie/12/", prefix + "movie name must not be empty"},
        {"/12/ccs", prefix + "movie name must not be empty"},
        {"a/b/c/d/e", prefix + "movie name must not be empty"},
        {"movie/-5/ccs", prefix + "ZMW hole number must be a positive integer"},
        {"movie/5/-3_10", prefix + "query start must be a positive integer"},
        {"movie/5/3_-10", prefix + "query end must be a positive integer"},
        {"movie/x/ccs", "stoi"},
        {"movie/1/3_x", "stoi"},
        {"movie/99999999999/ccs", "stoi"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.name), c.error) << c.name;
    // Checks the exception types, which the message comparison above cannot tell apart.
    EXPECT_THROW(ReadId("movie/x/ccs"), std::invalid_argument);
    EXPECT_THROW(ReadId("movie/99999999999/ccs"), std::out_of_range);
}

TEST(ReadIdTest, PrintsPartsWithoutAFullName)
{
    // Without a full name the text is built from the parts: "movie/7", plus "/10_20" when there is
    // an interval.
    EXPECT_EQ(std::string(ReadId("movie", 7)), "movie/7");
    EXPECT_EQ(std::string(ReadId("movie", 7, Interval(10, 20))), "movie/7/10_20");
    // An empty name skips parsing and leaves a default id.
    const ReadId empty("");
    EXPECT_TRUE(empty.movieName.empty());
    EXPECT_FALSE(empty.queryInterval);
}
