/*
 * Tests SamAuxCodec field by field, then against htslib. Tables of tag and text pairs fix the
 * encoded texts, the narrowest-kind integer decoding, the lenient array reading and the error
 * messages. The last test decodes htslib's auxiliary-value sample both as SAM text and as the BAM
 * bytes htslib reads, and requires the two maps to agree. Errors are matched on message text
 * through ErrorOf, or on exception type.
 */
#include "rellix/record/SamAuxCodec.h"

#include <gtest/gtest.h>
#include <htslib/sam.h>

#include <boost/lexical_cast.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "rellix/files/StringUtilities.h"
#include "rellix/record/BamAuxCodec.h"
#include "rellix/record/ScSzTagValues.h"
#include "rellix/testing/Fixtures.h"

namespace Nuvora {
namespace BAM {
namespace {

using testing::ErrorOf;

TEST(SamAuxCodecTest, FormatsHeaderFields)
{
    EXPECT_EQ(SamAuxCodec::FormatHeaderField("VN", "1.6"), "\tVN:1.6");
    EXPECT_EQ(SamAuxCodec::FormatHeaderField("SO", ""), "\tSO:");
}

TEST(SamAuxCodecTest, EncodesOneField)
{
    // The float rows show the six-digit general form switching to an exponent for 1234567 and
    // 0.00001 but not for 100000, and NaN printing as "nan".
    const struct {
        const char* name;
        Tag tag;
        const char* text;
    } cases[] = {
        {"zm", Tag{int32_t{5}}, "zm:i:5"},
        {"XY", Tag{uint8_t{255}}, "XY:i:255"},
        {"XY", Tag{int8_t{-3}}, "XY:i:-3"},
        {"XU", Tag{uint32_t{4294967295u}}, "XU:i:4294967295"},
        {"XA", Tag{uint8_t{65}}.Modifier(TagModifier::ASCII_CHAR), "XA:A:A"},
        {"rq", Tag{0.99f}, "rq:f:0.99"},
        {"XF", Tag{1234567.0f}, "XF:f:1.23457e+06"},
        {"XF", Tag{0.00001f}, "XF:f:1e-05"},
        {"XF", Tag{100000.0f}, "XF:f:100000"},
        {"XF", Tag{std::nanf("")}, "XF:f:nan"},
        {"XF", Tag{std::vector<float>{1.5f, 2.0f}}, "XF:B:f,1.5,2"},
        {"XB", Tag{std::vector<int8_t>{-1, 65}}, "XB:B:c,-1,65"},
        {"XB", Tag{std::vector<uint8_t>{}}, "XB:B:C"},
        {"XB", Tag{std::vector<uint32_t>{4294967295u}}, "XB:B:I,4294967295"},
        {"RG", Tag{std::string{"abc"}}, "RG:Z:abc"},
        {"RG", Tag{std::string{"abc"}, TagModifier::HEX_STRING}, "RG:H:abc"},
        {"XN", Tag{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SamAuxCodec::EncodeTag(c.name, c.tag), c.text);

    // A value of 32 marked ASCII_CHAR is refused by the tag's own conversion, not by the codec,
    // hence the different prefix.
    EXPECT_EQ(ErrorOf<std::runtime_error>([] {
                  SamAuxCodec::EncodeTag("XA", Tag{uint8_t{32}}.Modifier(TagModifier::ASCII_CHAR));
              }),
              "[rellix] tag ERROR: char is outside valid ASCII range");
    // Both bad names fail before the tag is examined, even the null tag.
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { SamAuxCodec::EncodeTag("X", Tag{}); }),
              "[rellix] SAM tag ERROR: malformed tag name: X");
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { SamAuxCodec::EncodeTag("XYZ", Tag{int8_t{1}}); }),
              "[rellix] SAM tag ERROR: malformed tag name: XYZ");
}

TEST(SamAuxCodecTest, EncodesMapsWithTabsBetweenFields)
{
    // The map is built with bb first but written with aa first, in name order.
    EXPECT_EQ(SamAuxCodec::Encode(TagMap{{"bb", Tag{std::string{"x"}}}, {"aa", Tag{int32_t{1}}}}),
              "aa:i:1\tbb:Z:x");
    EXPECT_EQ(SamAuxCodec::Encode({}), "");
    // A null tag writes no text of its own but keeps its tab.
    EXPECT_EQ(SamAuxCodec::Encode(TagMap{{"aa", Tag{int32_t{1}}}, {"bb", Tag{}}}), "aa:i:1\t");
}

TEST(SamAuxCodecTest, DecodesIntegersIntoTheNarrowestKind)
{
    // The type letter never decides the kind: "I:-128" still gives int8_t and "S:+7" gives
    // uint8_t. The int32_t minimum is written as -2147483647 - 1 because 2147483648 on its own
    // does not fit in int.
    const struct {
        const char* text;
        Tag tag;
    } cases[] = {
        {"NM:i:5", Tag{uint8_t{5}}},
        {"NM:i:300", Tag{uint16_t{300}}},
        {"NM:i:70000", Tag{uint32_t{70000}}},
        {"NM:i:4294967295", Tag{uint32_t{4294967295u}}},
        {"NM:c:-1", Tag{int8_t{-1}}},
        {"NM:I:-128", Tag{int8_t{-128}}},
        {"NM:i:-129", Tag{int16_t{-129}}},
        {"NM:i:-32769", Tag{int32_t{-32769}}},
        {"NM:i:-2147483648", Tag{int32_t{-2147483647 - 1}}},
        {"NM:S:+7", Tag{uint8_t{7}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SamAuxCodec::Decode(c.text), (TagMap{{"NM", c.tag}})) << c.text;
    // Each of these fails in lexical_cast: a value past the uint32_t or int32_t range, a fraction,
    // a leading blank or a doubled sign.
    for (const char* bad :
         {"NM:i:4294967296", "NM:i:1.5", "NM:i:-2147483649", "NM:i: 5", "NM:i:--5", "NM:i:+-5"})
        EXPECT_THROW(SamAuxCodec::Decode(bad), boost::bad_lexical_cast) << bad;
}

TEST(SamAuxCodecTest, DecodesCharactersTextsFloatsAndArrays)
{
    // The array rows show the lenient reader: 200 wraps to -56 in int8_t, an empty element reads
    // as 0, base prefixes are honoured, 256 wraps to 0 in uint8_t and a trailing comma adds
    // nothing.
    const struct {
        const char* text;
        Tag tag;
    } cases[] = {
        {"XA:A:z", Tag{uint8_t{122}}.Modifier(TagModifier::ASCII_CHAR)},
        {"XA:a:z", Tag{uint8_t{122}}.Modifier(TagModifier::ASCII_CHAR)},
        {"XH:H:1AE3", Tag{std::string{"1AE3"}, TagModifier::HEX_STRING}},
        {"XZ:Z:a b", Tag{std::string{"a b"}}},
        {"XF:f:0.25", Tag{0.25f}},
        {"XB:B:S,1,2,3", Tag{std::vector<uint16_t>{1, 2, 3}}},
        {"XB:B:c,200", Tag{std::vector<int8_t>{-56}}},
        {"XB:B:c,1,,2", Tag{std::vector<int8_t>{1, 0, 2}}},
        {"XB:B:i,0x1F,017,-4", Tag{std::vector<int32_t>{31, 15, -4}}},
        {"XB:B:C,256,1,", Tag{std::vector<uint8_t>{0, 1}}},
        {"XB:B:f,1.5,-2", Tag{std::vector<float>{1.5f, -2.0f}}},
        {"XB:B:I", Tag{std::vector<uint32_t>{}}},
    };
    // The expected key is rebuilt from the text's first two characters.
    for (const auto& c : cases)
        EXPECT_EQ(SamAuxCodec::Decode(c.text),
                  (TagMap{{c.text[0] + std::string(1, c.text[1]), c.tag}}))
            << c.text;
    // Float fields are strict, unlike array elements.
    EXPECT_THROW(SamAuxCodec::Decode("XF:f:x"), boost::bad_lexical_cast);
}

TEST(SamAuxCodecTest, DecodeSkipsShortFieldsAndKeepsTheLastOfARepeatedName)
{
    // "NM:i:" has exactly five characters and is skipped, as are the empty fields between two
    // tabs.
    EXPECT_TRUE(SamAuxCodec::Decode("NM:i:").empty());
    EXPECT_TRUE(SamAuxCodec::Decode("").empty());
    EXPECT_TRUE(SamAuxCodec::Decode("\t\t").empty());
    // The later NM replaces the earlier one.
    EXPECT_EQ(SamAuxCodec::Decode("NM:i:1\tNM:i:2"), (TagMap{{"NM", Tag{uint8_t{2}}}}));
    // The empty Z text and the bare "XX" are both dropped without error.
    EXPECT_EQ(SamAuxCodec::Decode("Zn:Z:\tXZ:Z:ab\tXX"), (TagMap{{"XZ", Tag{std::string{"ab"}}}}));
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { SamAuxCodec::Decode("XQ:q:1"); }),
              "[rellix] SAM tag ERROR: unsupported tag-type encountered: q");
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { SamAuxCodec::Decode("XB:B:x,1"); }),
              "[rellix] SAM tag ERROR: unsupported array-tag-type encountered: x");
}

TEST(SamAuxCodecTest, KindsAreNotKeptThroughText)
{
    // An int32_t and an int8_t character both come back as uint8_t after the round trip through
    // text; the character keeps its ASCII_CHAR mark, and the number still reads as 5.
    const TagMap back =
        SamAuxCodec::Decode(SamAuxCodec::EncodeTag("XI", Tag{int32_t{5}}) + "\t" +
                            SamAuxCodec::EncodeTag("XA", Tag{int8_t{65}, TagModifier::ASCII_CHAR}));
    EXPECT_EQ(back.at("XI"), Tag{uint8_t{5}});
    EXPECT_EQ(back.at("XA"), Tag{uint8_t{65}}.Modifier(TagModifier::ASCII_CHAR));
    EXPECT_EQ(back.at("XI").ToInt32(), 5);
}

TEST(SamAuxCodecTest, ScAndSzValues)
{
    // Each lambda returns 0 or '\0' for a key missing from its table; sc first passes the
    // character through a uint8_t tag and back.
    const auto sc = [](char c) {
        const auto it = ScTagValues.find(static_cast<char>(Tag{uint8_t(c)}.ToUInt8()));
        return it == ScTagValues.end() ? 0 : it->second;
    };
    const auto sz = [](char c) {
        const auto it = SzTagValues.find(c);
        return it == SzTagValues.end() ? '\0' : it->second;
    };
    EXPECT_EQ(sc('H'), 72);
    EXPECT_EQ(sc('A'), 65);
    EXPECT_EQ(sc('Q'), 0);
    EXPECT_EQ(sz('N'), 'N');
    EXPECT_EQ(sz('X'), '\0');
    // The table sizes are fixed here, so adding an entry means changing these counts.
    EXPECT_EQ(ScTagValues.size(), 5u);
    EXPECT_EQ(SzTagValues.size(), 4u);
}

/// The optional-field text of each alignment line of a SAM file.
std::vector<std::string> OptionalFieldTexts(const std::string& samText)
{
    std::vector<std::string> texts;
    for (const std::string& line : Split(samText, '\n')) {
        // Blank lines and header lines starting with @ carry no optional fields.
        if (line.empty() || line[0] == '@') continue;
        std::vector<std::string> columns = Split(line, '\t');
        // The first 11 columns are the mandatory SAM fields. min stops a short line from erasing
        // past its end; such a line gives an empty text.
        columns.erase(columns.begin(), columns.begin() + std::min<size_t>(11, columns.size()));
        texts.push_back(Join(columns, '\t'));
    }
    return texts;
}

/// The optional-field bytes of each record of a SAM file, as htslib reads them.
std::vector<std::vector<uint8_t>> OptionalFieldBytes(const std::string& filename)
{
    // Each htslib handle is owned with htslib's own release function, so the file, header and
    // record are freed when the function returns.
    std::unique_ptr<samFile, decltype(&hts_close)> file{sam_open(filename.c_str(), "r"), hts_close};
    if (!file) throw std::runtime_error{"cannot open " + filename};
    std::unique_ptr<sam_hdr_t, decltype(&sam_hdr_destroy)> header{sam_hdr_read(file.get()),
                                                                  sam_hdr_destroy};
    std::unique_ptr<bam1_t, decltype(&bam_destroy1)> record{bam_init1(), bam_destroy1};
    std::vector<std::vector<uint8_t>> blocks;
    // sam_read1 returns a negative value at end of file or on error, which ends the loop. The
    // single record buffer is reused, and its aux block is copied out on each pass.
    while (sam_read1(file.get(), header.get(), record.get()) >= 0) {
        const uint8_t* aux = bam_get_aux(record.get());
        blocks.emplace_back(aux, aux + bam_get_l_aux(record.get()));
    }
    return blocks;
}

// The optional fields of every kind in the htslib test set: the SAM text
// decodes to the same tags htslib stores in BAM form, and each field re-encodes
// to the text samtools prints for it.
TEST(SamAuxCodecTest, HtslibAuxValuesSurviveBothCodecs)
{
    const std::string sam = "/usr/share/htslib-test/test/auxf#values.sam";
    // The sample file may be absent on the build machine; the test is then skipped, not failed.
    if (!std::filesystem::exists(sam)) GTEST_SKIP() << sam << " is absent";

    std::string printed = testing::ReadFile(sam);
    // When samtools is present, its printed output replaces the raw file, so the texts compared
    // are exactly what samtools writes for each field.
    if (testing::HaveCommand("samtools")) {
        testing::TempDirectory dir;
        testing::RunCommand("samtools view '" + sam + "' > '" + dir.File("view.sam") + "'");
        printed = testing::ReadFile(dir.File("view.sam"));
    }
    const std::vector<std::string> texts = OptionalFieldTexts(printed);
    const std::vector<std::vector<uint8_t>> blocks = OptionalFieldBytes(sam);
    // The sample holds two records, and htslib must read as many records as there are text lines.
    ASSERT_EQ(texts.size(), 2u);
    ASSERT_EQ(blocks.size(), texts.size());

    size_t checked = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const TagMap fromText = SamAuxCodec::Decode(texts[i]);
        TagMap fromBam = BamAuxCodec::Decode(blocks[i]);
        for (const std::string& field : Split(texts[i], '\t')) {
            const std::string name = field.substr(0, 2);
            // Every field in the text must have a tag of that name in the BAM decoding.
            ASSERT_TRUE(fromBam.count(name)) << field;
            // The BAM-side tag must re-encode to exactly the printed field.
            EXPECT_EQ(SamAuxCodec::EncodeTag(name, fromBam.at(name)), field);
            if (field.size() <= 5) {  // an empty text: skipped by the text decoder
                // The name is removed so that the map comparison below is not thrown off by a tag
                // the text decoder never produced.
                fromBam.erase(name);
                continue;
            }
            EXPECT_EQ(SamAuxCodec::EncodeTag(name, fromText.at(name)), field);
            ++checked;
        }
        // The text decoding must equal the BAM decoding kind for kind, not only in printed form.
        EXPECT_EQ(fromText, fromBam);
        // And back to BAM bytes: the same fields, in name order.
        EXPECT_EQ(BamAuxCodec::Decode(BamAuxCodec::Encode(fromText)), fromText);
    }
    // The two records hold 42 non-empty fields in all; a sample with more or fewer fields changes
    // this count.
    EXPECT_EQ(checked, 42u);
}

}  // namespace
}  // namespace BAM
}  // namespace Nuvora
