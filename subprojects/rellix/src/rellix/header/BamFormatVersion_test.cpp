/*
 * Covers the parsing, failure messages and ordering of BamFormatVersion, comparing each failure's
 * message text exactly through ErrorOf.
 */
#include "rellix/header/BamFormatVersion.h"

#include <gtest/gtest.h>

#include <sstream>

#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

TEST(BamFormatVersionTest, ParsesDottedTexts)
{
    // Extra text is ignored either by stoi or by the three-piece limit: "3.0.7.x" stops after the
    // revision, and "3x.0y.1z" reads 3, 0, 1.
    const std::vector<std::pair<std::string, BamFormatVersion>> cases{
        {"3.0.7", {3, 0, 7}},    {"3", {3, 0, 0}},       {"3.1", {3, 1, 0}},
        {"3.0.7.9", {3, 0, 7}},  {"3.0.7.x", {3, 0, 7}}, {" 3.0.1", {3, 0, 1}},
        {"3x.0y.1z", {3, 0, 1}}, {"3.0.", {3, 0, 0}},    {"+3.0.1", {3, 0, 1}},
    };
    for (const auto& [text, expected] : cases) {
        const BamFormatVersion version{text};
        EXPECT_EQ(version, expected) << text;
    }
    EXPECT_EQ(BamFormatVersion{"3.0.7"}, BamFormatVersion::Current);
    EXPECT_EQ(BamFormatVersion::Current.ToString(), "3.0.7");
    EXPECT_EQ(BamFormatVersion::Minimum.ToString(), "3.0.1");
}

TEST(BamFormatVersionTest, UnreadableTextsFailWithTheTextAndReason)
{
    const auto error = [](const std::string& text) {
        return ErrorOf<std::runtime_error>([&] { BamFormatVersion{text}; });
    };
    // The empty-text error is thrown inside the try block, so its own message reappears nested as
    // the reason.
    EXPECT_EQ(error(""),
              "[rellix] version string parsing ERROR: failed to parse:\n"
              "  version: \n"
              "  reason: [rellix] version string parsing ERROR: empty string");
    // Each of these reaches a stoi call that throws: an empty piece for "3..1" and ".", letters
    // for "a.b.c", an int overflow for 99999999999. The expected reason is the what() text the
    // standard library gives those exceptions.
    for (const std::string text : {"3..1", "a.b.c", ".", "3.99999999999"}) {
        EXPECT_EQ(error(text),
                  "[rellix] version string parsing ERROR: failed to parse:\n"
                  "  version: " +
                      text + "\n  reason: stoi")
            << text;
    }
    // Negative numbers get past stoi and are caught by the later check outside the try, so this
    // message is not wrapped.
    EXPECT_EQ(error("-3.0.1"), "[rellix] version string ERROR: cannot contain negative numbers");
    EXPECT_EQ(error("3.-1.0"), "[rellix] version string ERROR: cannot contain negative numbers");
}

TEST(BamFormatVersionTest, OrdersByMajorMinorRevision)
{
    // 3.0.0 sorts below Minimum and 3.0.1 equals it, so Minimum itself passes a not-less-than
    // test.
    EXPECT_LT(BamFormatVersion(3, 0, 0), BamFormatVersion::Minimum);
    EXPECT_FALSE(BamFormatVersion(3, 0, 1) < BamFormatVersion::Minimum);
    EXPECT_LT(BamFormatVersion(2, 9, 9), BamFormatVersion(3, 0, 0));
    EXPECT_GT(BamFormatVersion(3, 1, 0), BamFormatVersion(3, 0, 7));

    std::ostringstream out;
    out << BamFormatVersion{3, 0, 1};
    EXPECT_EQ(out.str(), "3.0.1");
}
