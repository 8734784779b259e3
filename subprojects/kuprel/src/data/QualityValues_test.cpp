/*
 * Checks how single quality values are capped and converted, how FASTQ text is trimmed and parsed,
 * the constructors from bytes and from iterator ranges, equality against text, and the printed
 * form.
 */
#include "data/QualityValues.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Nuvora::Data;

TEST(QualityValueTest, CapsAndConverts)
{
    EXPECT_EQ(QualityValue(200), 93);
    EXPECT_EQ(QualityValue(93), 93);
    EXPECT_EQ(QualityValue(0).Fastq(), '!');
    // '5' is 53, and 53 - 33 gives 20.
    EXPECT_EQ(QualityValue::FromFastq('5'), 20);
    // ' ' is 32, and 32 - 33 wraps to 255 as a uint8_t, which is capped to 93.
    EXPECT_EQ(QualityValue::FromFastq(' '), 93);
    // Whether char is signed (-161 wraps to 95) or unsigned (95), the result is above 93 and is
    // capped.
    EXPECT_EQ(QualityValue::FromFastq('\x80'), 93);
}

TEST(QualityValuesTest, FromFastq)
{
    // The cases cover trimming at the ends, an inner space that becomes 93, an empty text, and an
    // all-white-space text that gives no values.
    const struct {
        std::string text;
        std::vector<uint8_t> values;
    } cases[] = {
        {"  !5I~\n", {0, 20, 40, 93}},
        {"5 5", {20, 93, 20}},
        {"", {}},
        {" \t\n", {}},
    };
    for (const auto& c : cases) {
        const QualityValues qvs = QualityValues::FromFastq(c.text);
        EXPECT_EQ(qvs, QualityValues(c.values)) << c.text;
    }
}

TEST(QualityValuesTest, BuildsFromBytesAndPrints)
{
    // 94 and 255 are capped to 93, so three characters print as '~'.
    const std::vector<uint8_t> bytes{0, 93, 94, 255};
    const QualityValues qvs(bytes);
    EXPECT_EQ(qvs, QualityValues({0, 93, 93, 93}));
    EXPECT_EQ(qvs.Fastq(), "!~~~");
    EXPECT_EQ(QualityValues(bytes.begin(), bytes.end()), qvs);
    // The inherited range constructor copies QualityValue elements unchanged.
    EXPECT_EQ(QualityValues(qvs.cbegin(), qvs.cbegin() + 2).Fastq(), "!~");

    const QualityValues two({0, 93});
    // "!~" parses back to {0, 93}, while "!}" gives {0, 92}.
    EXPECT_TRUE(two == "!~");
    EXPECT_TRUE(two != "!~~");
    EXPECT_FALSE(two == "!}");

    std::ostringstream os;
    os << QualityValues({0, 20});
    EXPECT_EQ(os.str(), "QualityValues(Fastq=!5)");
}
