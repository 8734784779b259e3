/*
 * Tests Tag's kinds and predicates, how the two modifier constructors check and how assignment
 * keeps the modifier, equality, the exact-kind getters, stream output, and the range-checked
 * integer and ASCII reads. Error cases compare the full message text, so a change to the wording
 * or to the name tables in Tag.cpp must be matched here. Each test builds its tags inline and
 * shares no state with the others.
 */
#include "rellix/record/Tag.h"

#include <gtest/gtest.h>

#include <boost/numeric/conversion/cast.hpp>
#include <cmath>
#include <sstream>

#include "rellix/testing/Fixtures.h"

namespace Nuvora {
namespace BAM {
namespace {

using testing::ErrorOf;

// Renders a tag through operator<< into a fresh stream so output can be compared as a string.
std::string Printed(const Tag& tag)
{
    std::ostringstream out;
    out << tag;
    return out.str();
}

TEST(TagTest, KindsPredicatesAndTypeNames)
{
    // One row per TagKind: a tag of that kind, the kind it must report and its expected TypeName.
    struct Case {
        Tag tag;
        TagKind kind;
        const char* typeName;
    };
    const std::vector<Case> cases{
        {Tag{}, TagKind::NONE, "none"},
        {Tag{int8_t{-1}}, TagKind::INT8, "int8_t"},
        {Tag{uint8_t{1}}, TagKind::UINT8, "uint8_t"},
        {Tag{int16_t{-1}}, TagKind::INT16, "int16_t"},
        {Tag{uint16_t{1}}, TagKind::UINT16, "uint16_t"},
        {Tag{int32_t{-1}}, TagKind::INT32, "int32_t"},
        {Tag{uint32_t{1}}, TagKind::UINT32, "uint32_t"},
        {Tag{1.5f}, TagKind::FLOAT, "float"},
        {Tag{std::string{"x"}}, TagKind::STRING, "string"},
        {Tag{std::vector<int8_t>{}}, TagKind::INT8_ARRAY, "vector<int8_t>"},
        {Tag{std::vector<uint8_t>{}}, TagKind::UINT8_ARRAY, "vector<uint8_t>"},
        {Tag{std::vector<int16_t>{}}, TagKind::INT16_ARRAY, "vector<int16_t>"},
        {Tag{std::vector<uint16_t>{}}, TagKind::UINT16_ARRAY, "vector<uint16_t>"},
        {Tag{std::vector<int32_t>{}}, TagKind::INT32_ARRAY, "vector<int32_t>"},
        {Tag{std::vector<uint32_t>{}}, TagKind::UINT32_ARRAY, "vector<uint32_t>"},
        {Tag{std::vector<float>{}}, TagKind::FLOAT_ARRAY, "vector<float>"},
    };
    // The kind number drives every predicate check and relies on TagKind order: 1 to 6 integers, 7
    // FLOAT, 8 STRING, 9 to 15 arrays.
    for (const Case& c : cases) {
        const int kind = static_cast<int>(c.kind);
        SCOPED_TRACE(kind);
        EXPECT_EQ(c.tag.Kind(), c.kind);
        EXPECT_EQ(c.tag.TypeName(), c.typeName);
        // The plain constructors leave the modifier at NONE for every kind.
        EXPECT_TRUE(c.tag.HasModifier(TagModifier::NONE));
        EXPECT_EQ(c.tag.IsNull(), kind == 0);
        EXPECT_EQ(c.tag.IsIntegral(), kind >= 1 && kind <= 6);
        // Among 1 to 6 the odd kinds are signed and the even ones unsigned; arrays 9 to 14 follow
        // the same pattern.
        EXPECT_EQ(c.tag.IsSignedInt(), kind == 1 || kind == 3 || kind == 5);
        EXPECT_EQ(c.tag.IsUnsignedInt(), kind == 2 || kind == 4 || kind == 6);
        EXPECT_EQ(c.tag.IsNumeric(), kind >= 1 && kind <= 7);
        EXPECT_EQ(c.tag.IsString(), kind == 8);
        // IsArray includes FLOAT_ARRAY (15), while IsIntegralArray stops at 14.
        EXPECT_EQ(c.tag.IsArray(), kind >= 9);
        EXPECT_EQ(c.tag.IsIntegralArray(), kind >= 9 && kind <= 14);
        EXPECT_EQ(c.tag.IsSignedArray(), kind == 9 || kind == 11 || kind == 13);
        EXPECT_EQ(c.tag.IsUnsignedArray(), kind == 10 || kind == 12 || kind == 14);
    }
}

TEST(TagTest, ModifiersAreCheckedOnlyByTheirConstructors)
{
    const Tag hex{std::string{"AB"}, TagModifier::HEX_STRING};
    EXPECT_TRUE(hex.IsString());
    EXPECT_TRUE(hex.IsHexString());
    EXPECT_EQ(hex.ToString(), "AB");
    EXPECT_FALSE((Tag{std::string{"AB"}, TagModifier::NONE}.IsHexString()));
    // Equality includes the modifier, so the same text without HEX_STRING differs.
    EXPECT_NE(hex, Tag{std::string{"AB"}});

    EXPECT_TRUE((Tag{int8_t{65}, TagModifier::ASCII_CHAR}.HasModifier(TagModifier::ASCII_CHAR)));
    // Each constructor rejects the one modifier that belongs to the other kind, with the exact
    // message below.
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Tag(int8_t{65}, TagModifier::HEX_STRING); }),
              "[rellix] tag ERROR: HEX_STRING is not a valid tag modifier for int8_t data. It is "
              "intended for string-type data only.");
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Tag(std::string{"X"}, TagModifier::ASCII_CHAR); }),
              "[rellix] tag ERROR: ASCII_CHAR is not a valid tag modifier for string-type data. "
              "To construct an ASCII char tag, use a single-quoted value (e.g. 'X' instead of "
              "\"X\")");

    // Assigning a value keeps the modifier, whatever the new kind.
    Tag tag = hex;
    // The tag becomes INT32 yet keeps HEX_STRING; IsHexString turns false because it also needs
    // kind STRING.
    tag = int32_t{7};
    EXPECT_TRUE(tag.IsInt32());
    EXPECT_FALSE(tag.IsHexString());
    EXPECT_TRUE(tag.HasModifier(TagModifier::HEX_STRING));

    Tag ascii{int8_t{65}, TagModifier::ASCII_CHAR};
    // Even a null tag keeps its modifier, which makes it unequal to a default Tag.
    ascii = std::monostate{};
    EXPECT_TRUE(ascii.IsNull());
    EXPECT_TRUE(ascii.HasModifier(TagModifier::ASCII_CHAR));
    EXPECT_NE(ascii, Tag{});
    // Setting the modifier on a fresh null tag builds the same state, so the two compare equal.
    EXPECT_EQ(Tag{}.Modifier(TagModifier::ASCII_CHAR), ascii);
}

TEST(TagTest, EqualityNeedsKindValueAndModifier)
{
    EXPECT_NE(Tag{int8_t{5}}, Tag{uint8_t{5}});
    EXPECT_EQ((Tag{std::vector<uint16_t>{1, 2}}), (Tag{std::vector<uint16_t>{1, 2}}));
    EXPECT_NE((Tag{std::vector<uint16_t>{1, 2}}), (Tag{std::vector<uint16_t>{1}}));
    // Floats compare by IEEE ==, so a NaN tag is unequal even to itself, +0 equals -0, and arrays
    // holding NaN are unequal too.
    const Tag nan{std::nanf("")};
    EXPECT_NE(nan, nan);
    EXPECT_EQ(Tag{0.0f}, Tag{-0.0f});
    EXPECT_NE((Tag{std::vector<float>{std::nanf("")}}), (Tag{std::vector<float>{std::nanf("")}}));
}

TEST(TagTest, ExactGettersRefuseOtherKinds)
{
    // A null tag fails every exact getter with boost::bad_get, like any mismatched kind.
    const Tag null;
    EXPECT_THROW(null.ToFloat(), boost::bad_get);
    EXPECT_THROW(null.ToString(), boost::bad_get);
    EXPECT_THROW(null.ToUInt16Array(), boost::bad_get);
    // No numeric widening: an INT32 tag is not read as a float, nor an INT16 array as UINT16.
    EXPECT_THROW(Tag{int32_t{3}}.ToFloat(), boost::bad_get);
    EXPECT_THROW(Tag{std::vector<int16_t>{1}}.ToUInt16Array(), boost::bad_get);
    EXPECT_EQ(ErrorOf<boost::bad_get>([] { Tag{std::string{"x"}}.ToInt8Array(); }),
              "boost::bad_get: failed value get using boost::get");
    EXPECT_EQ(Tag{std::vector<float>{1.5f}}.ToFloatArray(), std::vector<float>{1.5f});
    EXPECT_EQ(Tag{2.5f}.ToFloat(), 2.5f);
}

TEST(TagTest, PrintsTheValueAlone)
{
    EXPECT_EQ(Printed(Tag{}), "");
    EXPECT_EQ(Printed(Tag{int8_t{-5}}), "-5");
    // The modifier never shows: an ASCII_CHAR tag still prints its number.
    EXPECT_EQ(Printed(Tag{uint8_t{65}}.Modifier(TagModifier::ASCII_CHAR)), "65");
    EXPECT_EQ(Printed(Tag{std::vector<uint16_t>{1, 2, 3}}), "1,2,3");
    // Signed 8-bit elements print as numbers, not characters.
    EXPECT_EQ(Printed(Tag{std::vector<int8_t>{-1, 65}}), "-1,65");
    // An empty array prints nothing, the same as a null tag.
    EXPECT_EQ(Printed(Tag{std::vector<float>{}}), "");
    EXPECT_EQ(Printed(Tag{std::string{"ab"}, TagModifier::HEX_STRING}), "ab");
    EXPECT_EQ(Printed(Tag{0.5f}), "0.5");
}

TEST(TagConversionTest, IntegersConvertWithRangeChecks)
{
    using boost::numeric::negative_overflow;
    using boost::numeric::positive_overflow;
    EXPECT_EQ(Tag{uint8_t{200}}.ToInt32(), 200);
    // 2147483648 is one more than int32_t's largest value, while 2147483647 itself converts.
    EXPECT_THROW(Tag{uint32_t{2147483648u}}.ToInt32(), positive_overflow);
    EXPECT_EQ(Tag{uint32_t{2147483647u}}.ToInt32(), 2147483647);
    // -1 fails any unsigned target with negative_overflow; 255 and 256 bracket the top of uint8_t.
    EXPECT_THROW(Tag{int8_t{-1}}.ToUInt8(), negative_overflow);
    EXPECT_EQ(Tag{int32_t{255}}.ToUInt8(), 255);
    EXPECT_THROW(Tag{int32_t{256}}.ToUInt8(), positive_overflow);
    // 128 passes int8_t's maximum of 127; -128 is its minimum and -129 one below.
    EXPECT_THROW(Tag{uint8_t{128}}.ToInt8(), positive_overflow);
    EXPECT_EQ(Tag{int16_t{-128}}.ToInt8(), -128);
    EXPECT_THROW(Tag{int16_t{-129}}.ToInt8(), negative_overflow);
    EXPECT_THROW(Tag{int32_t{-5}}.ToUInt32(), negative_overflow);
    EXPECT_EQ(Tag{uint16_t{65535}}.ToUInt32(), 65535u);
    // 32768 and 65536 are one past the int16_t and uint16_t maxima.
    EXPECT_THROW(Tag{uint16_t{32768}}.ToInt16(), positive_overflow);
    EXPECT_THROW(Tag{int32_t{65536}}.ToUInt16(), positive_overflow);
    EXPECT_EQ(Tag{int8_t{-7}}.ToInt16(), -7);
    // Integer reads ignore the modifier.
    EXPECT_EQ(Tag{int32_t{-7}}.Modifier(TagModifier::ASCII_CHAR).ToInt32(), -7);
    // Overflows carry boost's own message text.
    EXPECT_EQ(ErrorOf<std::exception>([] { Tag{uint32_t{256}}.ToUInt8(); }),
              "bad numeric conversion: positive overflow");
}

TEST(TagConversionTest, OtherKindsNameTheirFullTypes)
{
    // Non-integer kinds fail with the source's long name from kSourceNames and the target's C type
    // name.
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Tag{3.0f}.ToInt16(); }),
              "[rellix] tag ERROR: cannot convert type float to short");
    // A null tag is named boost::blank in the message, not std::monostate.
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Tag{}.ToUInt8(); }),
              "[rellix] tag ERROR: cannot convert type boost::blank to unsigned char");
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Tag{std::string{}}.ToUInt16(); }),
              "[rellix] tag ERROR: cannot convert type std::__cxx11::basic_string<char, "
              "std::char_traits<char>, std::allocator<char> > to unsigned short");
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Tag{std::vector<int16_t>{}}.ToInt32(); }),
              "[rellix] tag ERROR: cannot convert type std::vector<short, std::allocator<short> > "
              "to int");
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Tag{std::vector<uint32_t>{}}.ToUInt32(); }),
              "[rellix] tag ERROR: cannot convert type std::vector<unsigned int, "
              "std::allocator<unsigned int> > to unsigned int");
    // Even an int8_t array is refused: arrays never convert to a scalar.
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Tag{std::vector<int8_t>{}}.ToInt8(); }),
              "[rellix] tag ERROR: cannot convert type std::vector<signed char, "
              "std::allocator<signed char> > to signed char");
}

TEST(TagConversionTest, AsciiAcceptsPrintableCharactersAnd127)
{
    EXPECT_EQ(Tag{uint8_t{65}}.ToAscii(), 'A');
    // 127 is the inclusive upper bound and comes back as the character with that code.
    EXPECT_EQ(Tag{int32_t{127}}.ToAscii(), '\x7f');
    EXPECT_EQ(Tag{int16_t{33}}.ToAscii(), '!');
    const std::string range = "[rellix] tag ERROR: char is outside valid ASCII range";
    // 32 and 128 fall just outside the 33 to 127 range; -191 is far below it.
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Tag{int8_t{32}}.ToAscii(); }), range);
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Tag{uint16_t{128}}.ToAscii(); }), range);
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Tag{int32_t{-191}}.ToAscii(); }), range);
    // Non-integer kinds fail with a message that lacks the word "type", unlike the integer reads.
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Tag{std::vector<float>{}}.ToAscii(); }),
              "[rellix] tag ERROR: cannot convert std::vector<float, std::allocator<float> > to "
              "ASCII");
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { Tag{}.ToAscii(); }),
              "[rellix] tag ERROR: cannot convert boost::blank to ASCII");
}

}  // namespace
}  // namespace BAM
}  // namespace Nuvora
