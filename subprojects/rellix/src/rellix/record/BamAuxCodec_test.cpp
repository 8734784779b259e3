/*
 * Exercises BamAuxCodec from both sides. It checks that encoding and then decoding every kind
 * gives the tags back, and that every truncation of a field fails with the format prefix. It also
 * checks that malformed blocks give their exact messages, and it covers single values, type
 * letters and value bytes. Expected errors are compared as the strings that ErrorOf returns for a
 * thrown std::runtime_error.
 */
#include "rellix/record/BamAuxCodec.h"

#include <gtest/gtest.h>

#include "rellix/testing/Fixtures.h"

namespace Nuvora {
namespace BAM {
namespace {

using testing::ErrorOf;
using Bytes = std::vector<uint8_t>;

/// One tag of every kind, with both modifiers.
TagMap EveryKind()
{
    // Covers the extremes of each width, an empty text and an empty array, and a 127 character
    // that TagTypeCode refuses but Encode's direct 'A' path writes.
    return TagMap{
        {"a1", Tag{int8_t{-100}}},
        {"a2", Tag{uint8_t{200}}},
        {"a3", Tag{int16_t{-30000}}},
        {"a4", Tag{uint16_t{60000}}},
        {"a5", Tag{int32_t{-2000000000}}},
        {"a6", Tag{uint32_t{4000000000u}}},
        {"a7", Tag{-1.25f}},
        {"a8", Tag{std::string{"text with spaces"}}},
        {"a9", Tag{std::string{}}},
        {"b1", Tag{std::vector<int8_t>{-128, 0, 127}}},
        {"b2", Tag{std::vector<uint8_t>{0, 255}}},
        {"b3", Tag{std::vector<int16_t>{-32768, 32767}}},
        {"b4", Tag{std::vector<uint16_t>{}}},
        {"b5", Tag{std::vector<int32_t>{-5, 2147483647}}},
        {"b6", Tag{std::vector<uint32_t>{4294967295u}}},
        {"b7", Tag{std::vector<float>{0.5f, -2.0f}}},
        {"c1", Tag{uint8_t{'!'}}.Modifier(TagModifier::ASCII_CHAR)},
        {"c2", Tag{uint8_t{127}}.Modifier(TagModifier::ASCII_CHAR)},
        {"c3", Tag{std::string{"DEAD00beef"}, TagModifier::HEX_STRING}},
    };
}

TEST(BamAuxCodecTest, DecodeGivesBackWhatEncodeWrote)
{
    TagMap tags = EveryKind();
    // The null tag is encoded as nothing, which is why it is erased from the expectation before
    // comparing.
    tags.emplace("zz", Tag{});
    // A name present twice keeps both fields, in their order.
    tags.emplace("a5", Tag{std::string{"second a5"}});
    const Bytes block = BamAuxCodec::Encode(tags);
    tags.erase("zz");
    EXPECT_EQ(BamAuxCodec::Decode(block), tags);
    EXPECT_TRUE(BamAuxCodec::Encode({}).empty());
    EXPECT_TRUE(BamAuxCodec::Decode(Bytes{}).empty());
}

TEST(BamAuxCodecTest, EveryFieldCutShortIsAnError)
{
    // Each kind alone, then every proper prefix of its field: an error, never
    // a read past the end (AddressSanitizer watches the exact-size copies).
    for (const auto& [name, tag] : EveryKind()) {
        // Each field is encoded alone, so every cut lands inside that one field.
        const Bytes field = BamAuxCodec::Encode(TagMap{{name, tag}});
        // Lengths 1 and 2 leave only part of the name or all of it, and hit the cut-short check;
        // longer cuts reach the size check.
        for (size_t length = 1; length < field.size(); ++length) {
            const Bytes cut(field.begin(), field.begin() + length);
            const std::string error =
                ErrorOf<std::runtime_error>([&] { BamAuxCodec::Decode(cut); });
            EXPECT_EQ(error.rfind("[rellix] BAM tag format ERROR: ", 0), 0u)
                << name << " cut to " << length << ": " << error;
            // Once the type letter is in the cut, the name is dropped and the rest is tried as a
            // lone value.
            if (length > 2) {
                const Bytes value(field.begin() + 2, field.begin() + length);
                EXPECT_ANY_THROW(BamAuxCodec::DecodeValue(value));
            }
        }
    }
}

TEST(BamAuxCodecTest, MalformedBlocksNameWhatIsWrong)
{
    EXPECT_EQ(ErrorOf<std::runtime_error>([] {
                  // Text 'a' with no NUL before the end.
                  BamAuxCodec::Decode(Bytes{'X', 'Y', 'Z', 'a'});
              }),
              "[rellix] BAM tag format ERROR: tag XY of type Z runs past the end of the optional "
              "fields");
    // An array whose count claims far more than the block holds.
    const Bytes overshoot{'X', 'B', 'B', 'I', 0xff, 0xff, 0xff, 0xff, 1, 2, 3, 4};
    // A uint32 count of 0xffffffff against 4 bytes of data.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { BamAuxCodec::Decode(overshoot); }),
              "[rellix] BAM tag format ERROR: tag XB of type B runs past the end of the optional "
              "fields");
    EXPECT_EQ(ErrorOf<std::runtime_error>([] {
                  BamAuxCodec::Decode(Bytes{'X', 'B', 'B', 'q'});
              }),
              "[rellix] BAM tag format ERROR: unsupported array-tag-type encountered: q");
    EXPECT_EQ(ErrorOf<std::runtime_error>([] {
                  // 'd' is not a type letter at all.
                  BamAuxCodec::DecodeValue(Bytes{'d', 0});
              }),
              "[rellix] BAM tag format ERROR: unsupported tag-type encountered: d");
    EXPECT_EQ(ErrorOf<std::runtime_error>([] {
                  BamAuxCodec::Decode(Bytes{'X', 'Y'});
              }),
              "[rellix] BAM tag format ERROR: optional field cut short at byte 0");

    size_t offset = 0;
    // A count of 2 uint16_t elements needs 4 bytes, but only 3 follow the count.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] {
                  BamAuxCodec::ReadArray<uint16_t>(Bytes{2, 0, 0, 0, 1, 0, 2}, offset);
              }),
              "[rellix] BAM tag format ERROR: array of 2 elements runs past the end of the data");
}

TEST(BamAuxCodecTest, DecodesSingleValues)
{
    // The lower-case 'a' decodes like 'A'; 'x' is 120.
    EXPECT_EQ(BamAuxCodec::DecodeValue(Bytes{'a', 'x'}),
              Tag{uint8_t{120}}.Modifier(TagModifier::ASCII_CHAR));
    // The bytes 0xfe, 0xff read little-endian give 0xfffe, which is -2.
    EXPECT_EQ(BamAuxCodec::DecodeValue(Bytes{'s', 0xfe, 0xff}), Tag{int16_t{-2}});
    EXPECT_EQ(BamAuxCodec::DecodeValue(Bytes{'H', 'A', 'B', 0, 'X'}),
              (Tag{std::string{"AB"}, TagModifier::HEX_STRING}));
    size_t offset = 1;
    // Offset 1 skips the leading 9; the count 2 is followed by 0xffff (-1) and 1. The trailing 9
    // is not read, so the offset ends at 9.
    EXPECT_EQ(BamAuxCodec::ReadArray<int16_t>(Bytes{9, 2, 0, 0, 0, 0xff, 0xff, 1, 0, 9}, offset),
              (std::vector<int16_t>{-1, 1}));
    EXPECT_EQ(offset, 9u);
}

TEST(BamAuxCodecTest, TypeCodes)
{
    const auto ascii = TagModifier::ASCII_CHAR;
    EXPECT_EQ(BamAuxCodec::TagTypeCode(Tag{int32_t{65}}, ascii), 'A');
    EXPECT_EQ(
        ErrorOf<std::runtime_error>([&] { BamAuxCodec::TagTypeCode(Tag{int32_t{32}}, ascii); }),
        "[rellix] BAM tag format ERROR: invalid integer value for ASCII char, value: 32");
    // 127 is refused here, even though Encode writes it for a tag marked ASCII_CHAR.
    EXPECT_EQ(
        ErrorOf<std::runtime_error>([&] { BamAuxCodec::TagTypeCode(Tag{int32_t{127}}, ascii); }),
        "[rellix] BAM tag format ERROR: invalid integer value for ASCII char, value: 127");
    EXPECT_EQ(
        ErrorOf<std::runtime_error>([&] { BamAuxCodec::TagTypeCode(Tag{int8_t{-5}}, ascii); }),
        "[rellix] BAM tag format ERROR: invalid integer value for ASCII char, value: -5");
    // A float cannot become a character; its kind number is 7.
    EXPECT_EQ(ErrorOf<std::runtime_error>(
                  [] { BamAuxCodec::TagTypeCode(Tag{1.0f}.Modifier(TagModifier::ASCII_CHAR)); }),
              "[rellix] BAM tag format ERROR: tag-type not convertible to ASCII, tag-type: 7");
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { BamAuxCodec::TagTypeCode(Tag{}); }),
              "[rellix] BAM tag format ERROR: unsupported tag-type encountered: 0");

    const Tag text{std::string{"ab"}};
    EXPECT_EQ(BamAuxCodec::TagTypeCode(text), 'Z');
    EXPECT_EQ(BamAuxCodec::TagTypeCode(text, TagModifier::HEX_STRING), 'H');
    EXPECT_EQ(BamAuxCodec::TagTypeCode(Tag{std::string{"ab"}, TagModifier::HEX_STRING}), 'H');
    // HEX_STRING is ignored for a number.
    EXPECT_EQ(BamAuxCodec::TagTypeCode(Tag{int16_t{1}}, TagModifier::HEX_STRING), 's');
    const std::string letters = "cCsSiIf";
    // The kinds are listed in the same order as the letters above.
    const std::vector<Tag> numbers{int8_t{},  uint8_t{},  int16_t{}, uint16_t{},
                                   int32_t{}, uint32_t{}, 0.0f};
    for (size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(BamAuxCodec::TagTypeCode(numbers[i]), letters[i]);
    EXPECT_EQ(BamAuxCodec::TagTypeCode(Tag{std::vector<float>{}}), 'B');
}

TEST(BamAuxCodecTest, EncodesValueBytes)
{
    // An empty array still carries its subtype letter and a zero count.
    EXPECT_EQ(BamAuxCodec::EncodeValue(Tag{std::vector<uint16_t>{}}), (Bytes{'S', 0, 0, 0, 0}));
    EXPECT_EQ(BamAuxCodec::EncodeValue(Tag{int16_t{-2}}), (Bytes{0xfe, 0xff}));
    EXPECT_EQ(BamAuxCodec::EncodeValue(Tag{std::string{}}), (Bytes{0}));
    // 1.0f has the bits 0x3f800000, written low byte first.
    EXPECT_EQ(BamAuxCodec::EncodeValue(Tag{1.0f}), (Bytes{0, 0, 0x80, 0x3f}));
    EXPECT_EQ(BamAuxCodec::EncodeValue(Tag{int32_t{65}}, TagModifier::ASCII_CHAR), (Bytes{'A'}));
    // This message has the tag's own prefix, not the codec's, because the check happens in
    // ToAscii.
    EXPECT_EQ(ErrorOf<std::runtime_error>(
                  [] { BamAuxCodec::EncodeValue(Tag{int32_t{20}}, TagModifier::ASCII_CHAR); }),
              "[rellix] tag ERROR: char is outside valid ASCII range");
}

TEST(BamAuxCodecTest, EncodesBlocksInNameOrderWithoutNullTags)
{
    // The null "aa" leaves no bytes, so only "bb" is written.
    EXPECT_EQ(BamAuxCodec::Encode(TagMap{{"aa", Tag{}}, {"bb", Tag{uint8_t{7}}}}),
              (Bytes{'b', 'b', 'C', 7}));
    EXPECT_EQ(ErrorOf<std::runtime_error>([] {
                  // The name length is checked even though the tag is null.
                  BamAuxCodec::Encode(TagMap{{"abc", Tag{}}});
              }),
              "[rellix] BAM tag format ERROR: tag name (abc) must have 2 characters only");
}

}  // namespace
}  // namespace BAM
}  // namespace Nuvora
