/*
 * Tests OptionValue. It checks the fixed index of each kind, strict reads that widen only within
 * the signed or unsigned family, refusals of every other kind with an exact message, printing
 * through operator<<, and equality that needs the same kind as well as the same value.
 */
#include "cli2/OptionValue.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace Nuvora::CLI_v2;

namespace {

// Uses a fresh stream with default flags, so doubles come out in the default format with six
// significant digits.
std::string Printed(const OptionValue& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

TEST(OptionValueTest, KindsFollowTheFixedOrder)
{
    EXPECT_EQ(OptionValue{int8_t{1}}.index(), 0u);
    EXPECT_EQ(OptionValue{int64_t{1}}.index(), 3u);
    EXPECT_EQ(OptionValue{uint8_t{1}}.index(), 4u);
    EXPECT_EQ(OptionValue{uint64_t{1}}.index(), 7u);
    EXPECT_EQ(OptionValue{1.0}.index(), 8u);
    EXPECT_EQ(OptionValue{true}.index(), 9u);
    // Both the literal and the std::string must land on kind 10 rather than on bool.
    EXPECT_EQ(OptionValue{"text"}.index(), 10u);
    EXPECT_EQ(OptionValue{std::string{"text"}}.index(), 10u);
}

TEST(OptionValueTest, StrictReadsExtendWithinTheirKinds)
{
    EXPECT_EQ(OptionValueToInt(OptionValue{int8_t{-1}}), -1);
    EXPECT_EQ(OptionValueToInt(OptionValue{int64_t{-5}}), -5);
    EXPECT_EQ(OptionValueToUInt(OptionValue{uint8_t{255}}), 255u);
    EXPECT_EQ(OptionValueToUInt(OptionValue{uint32_t{7}}), 7u);
    EXPECT_DOUBLE_EQ(OptionValueToDouble(OptionValue{0.5}), 0.5);
    EXPECT_TRUE(OptionValueToBool(OptionValue{true}));
    EXPECT_EQ(OptionValueToString(OptionValue{"abc"}), "abc");
}

// Each refusal must throw std::runtime_error whose text is exactly the prefix followed by the
// target name.
TEST(OptionValueTest, StrictReadsRefuseOtherKinds)
{
    const std::string prefix = "[kuprel] command line option ERROR: cannot convert value to ";
    struct Case {
        std::function<void()> read;
        std::string target;
    };
    // A uint64_t holding 1 is still refused by the signed read: the kind decides, not whether the
    // value fits. The text "true" is likewise not a bool.
    const std::vector<Case> cases{
        {[] { OptionValueToInt(OptionValue{uint64_t{1}}); }, "integer"},
        {[] { OptionValueToInt(OptionValue{1.0}); }, "integer"},
        {[] { OptionValueToInt(OptionValue{true}); }, "integer"},
        {[] { OptionValueToUInt(OptionValue{int64_t{1}}); }, "unsigned integer"},
        {[] { OptionValueToUInt(OptionValue{false}); }, "unsigned integer"},
        {[] { OptionValueToDouble(OptionValue{int64_t{1}}); }, "double"},
        {[] { OptionValueToBool(OptionValue{"true"}); }, "bool"},
        {[] { OptionValueToString(OptionValue{int64_t{1}}); }, "string"},
    };
    for (const auto& c : cases) {
        try {
            c.read();
            // Reached only when a read returns instead of throwing.
            ADD_FAILURE() << "no exception for " << c.target;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), prefix + c.target);
        }
    }
}

TEST(OptionValueTest, Printing)
{
    std::ostringstream numericBools;
    // Even with noboolalpha set, the values print as words, and two values printed in a row have
    // no separator.
    numericBools << std::noboolalpha << OptionValue{true} << OptionValue{false};
    EXPECT_EQ(numericBools.str(), "truefalse");
    EXPECT_EQ(Printed(OptionValue{int8_t{65}}), "65");
    EXPECT_EQ(Printed(OptionValue{uint8_t{200}}), "200");
    EXPECT_EQ(Printed(OptionValue{int64_t{-12}}), "-12");
    EXPECT_EQ(Printed(OptionValue{0.5}), "0.5");
    // With default precision, one million is written in scientific form.
    EXPECT_EQ(Printed(OptionValue{1000000.0}), "1e+06");
    EXPECT_EQ(Printed(OptionValue{"a b"}), "a b");
}

TEST(OptionValueTest, EqualityNeedsSameKind)
{
    EXPECT_EQ(OptionValue{int64_t{3}}, OptionValue{int64_t{3}});
    // The same number held in a signed and an unsigned kind compares unequal.
    EXPECT_NE(OptionValue{int64_t{3}}, OptionValue{uint64_t{3}});
    EXPECT_NE(OptionValue{"3"}, OptionValue{int64_t{3}});
}
