/*
 * Exercises RawBamRecord against htslib itself: records are built through the class, written and
 * read back with htslib's own file and SAM-line functions, and compared field by field and byte by
 * byte. A few helpers build a fully populated record, round-trip it through a BAM file, parse a
 * SAM line, and list the raw optional bytes, so tests can check the stored layout as well as the
 * typed getters. The tests cover flag bits, name padding, sequence and quality packing, tag add,
 * edit and remove (including a name present twice), malformed optional fields, and both settings
 * of the process-wide long-CIGAR flag.
 */
#include "rellix/record/RawBamRecord.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "rellix/record/BamAuxCodec.h"
#include "rellix/record/LongCigarSupport.h"
#include "rellix/record/SamAuxCodec.h"
#include "rellix/testing/Fixtures.h"
#include "rellix/testing/TempDirectory.h"

namespace Nuvora {
namespace BAM {
namespace {

using testing::ErrorOf;
using Bytes = std::vector<uint8_t>;

/// The optional-field bytes of a record.
Bytes OptionalBytes(const RawBamRecord& record)
{
    // bam_get_aux points just past the qualities, so the bytes returned are exactly those the tag
    // map's offsets count from.
    const bam1_t* raw = record.RawData();
    const uint8_t* aux = bam_get_aux(raw);
    return Bytes(aux, aux + bam_get_l_aux(raw));
}

/// Sets the process-wide long-CIGAR flag for one test.
class LongCigarFlag {
public:
    // The previous value is restored in the destructor, so a test that fails or throws inside the
    // scope still leaves later tests with the flag as it was.
    explicit LongCigarFlag(bool value) : saved_{longCigarSupported} { longCigarSupported = value; }
    ~LongCigarFlag() { longCigarSupported = saved_; }

private:
    bool saved_;
};

/// A mapped record with every part filled.
RawBamRecord SampleRecord()
{
    // SetMapped(true) clears the 0x4 bit the default constructor sets, so with SetReverseStrand
    // the flag comes out as 0x10 alone.
    RawBamRecord record;
    record.SetName("movieA/17/ccs")
        .SetReferenceId(0)
        .SetPosition(99)
        .SetMapQuality(60)
        .SetMapped(true)
        .SetReverseStrand(true)
        .SetMateReferenceId(-1)
        .SetMatePosition(-1)
        .SetInsertSize(0);
    record.SetSequenceAndQualities("ACGTACGTACGTN", "!+5?I~!+5?I~!");
    record.SetCigarData("2S5=1X2I3=");
    // The end coordinate 108 is the start 99 plus the reference span of the CIGAR: 5= + 1X + 3= =
    // 9. Soft clips and insertions consume no reference, so hts_reg2bin gets the region [99, 108).
    record.SetBin(static_cast<uint16_t>(hts_reg2bin(99, 108, 14, 5)));
    record.AddTag("zm", Tag{int32_t{17}});
    record.AddTag("rq", Tag{0.99f});
    record.AddTag("RG", Tag{std::string{"abc"}});
    // The value is stored as an int but the ASCII_CHAR modifier makes it a type 'A' field, read
    // back by samtools as "XA:A:Q".
    record.AddTag("XA", Tag{int32_t{'Q'}}, TagModifier::ASCII_CHAR);
    record.AddTag("bc", Tag{std::vector<uint16_t>{3, 4}});
    record.AddTag("XH", Tag{std::string{"BEEF"}}, TagModifier::HEX_STRING);
    record.AddTag("sn", Tag{std::vector<float>{4.5f, 6.25f}});
    record.AddTag("Xc", Tag{std::vector<int8_t>{-1, 2}});
    return record;
}

/// Writes the record to a BAM file with htslib under a one-sequence header.
void WriteBam(const std::string& filename, const RawBamRecord& record)
{
    // ASSERT_* may only return from a void function, which is why this helper returns nothing and
    // reports failure through gtest.
    std::unique_ptr<samFile, decltype(&hts_close)> file{sam_open(filename.c_str(), "wb"),
                                                        hts_close};
    ASSERT_TRUE(file);
    // The single @SQ line gives reference id 0 the name chr1, so samtools prints chr1 for the
    // record's ReferenceId of 0.
    const std::string text = "@HD\tVN:1.6\tSO:unknown\n@SQ\tSN:chr1\tLN:1000\n";
    std::unique_ptr<sam_hdr_t, decltype(&sam_hdr_destroy)> header{
        sam_hdr_parse(text.size(), text.c_str()), sam_hdr_destroy};
    ASSERT_TRUE(header);
    ASSERT_EQ(sam_hdr_write(file.get(), header.get()), 0);
    ASSERT_GE(sam_write1(file.get(), header.get(), record.RawData()), 0);
}

/// Reads the first record of a BAM file with htslib straight into a record,
/// as the BAM reader does.
RawBamRecord ReadBam(const std::string& filename)
{
    // This helper returns a value, so it throws on failure rather than using ASSERT_*.
    std::unique_ptr<samFile, decltype(&hts_close)> file{sam_open(filename.c_str(), "r"), hts_close};
    if (!file) throw std::runtime_error{"cannot open " + filename};
    std::unique_ptr<sam_hdr_t, decltype(&sam_hdr_destroy)> header{sam_hdr_read(file.get()),
                                                                  sam_hdr_destroy};
    RawBamRecord record;
    if (sam_read1(file.get(), header.get(), record.RawData()) < 0)
        throw std::runtime_error{"no record in " + filename};
    // sam_read1 fills the htslib record behind the class's back, so the tag map must be rebuilt
    // before any lookup, as the class's own rule for readers requires.
    record.UpdateTagMap();
    return record;
}

/// A record as htslib parses the SAM line, under a one-sequence header.
RawBamRecord FromSam(const std::string& line)
{
    // sam_parse1 needs a header to resolve reference names; the lines used here have RNAME "*", so
    // only a valid header is needed.
    const std::string text = "@SQ\tSN:chr1\tLN:1000\n";
    std::unique_ptr<sam_hdr_t, decltype(&sam_hdr_destroy)> header{
        sam_hdr_parse(text.size(), text.c_str()), sam_hdr_destroy};
    std::string buffer = line;
    // The kstring_t needs a mutable buffer, hence the copy of line; m counts the terminating NUL
    // that std::string keeps after its characters.
    kstring_t kstring{buffer.size(), buffer.size() + 1, buffer.data()};
    RawBamRecord record;
    if (!header || sam_parse1(&kstring, header.get(), record.RawData()) < 0)
        throw std::runtime_error{"htslib cannot parse " + line};
    record.UpdateTagMap();
    return record;
}

/// The SAM text of every field of the name, in the order they come.
std::vector<std::string> SamFields(const TagMap& tags, const std::string& name)
{
    std::vector<std::string> fields;
    // TagMap keeps every field of a repeated name, so equal_range yields all of them in the order
    // Tags() stored them.
    const auto [first, last] = tags.equal_range(name);
    for (auto it = first; it != last; ++it)
        fields.push_back(SamAuxCodec::EncodeTag(name, it->second));
    return fields;
}

TEST(RawBamRecordTest, WrittenByHtslibAndReadBack)
{
    const testing::TempDirectory dir;
    const RawBamRecord written = SampleRecord();
    WriteBam(dir.File("one.bam"), written);
    const RawBamRecord read = ReadBam(dir.File("one.bam"));

    EXPECT_EQ(read.Name(), written.Name());
    EXPECT_EQ(read.ReferenceId(), 0);
    EXPECT_EQ(read.Position(), 99);
    EXPECT_EQ(read.Bin(), written.Bin());
    EXPECT_EQ(read.MapQuality(), 60);
    // Only the reverse-strand bit remains: SampleRecord cleared 0x4 and set no other bit.
    EXPECT_EQ(read.Flag(), 0x10);
    EXPECT_EQ(read.MateReferenceId(), -1);
    EXPECT_EQ(read.MatePosition(), -1);
    EXPECT_EQ(read.InsertSize(), 0);
    EXPECT_EQ(read.Sequence(), "ACGTACGTACGTN");
    EXPECT_EQ(read.Qualities().Fastq(), "!+5?I~!+5?I~!");
    EXPECT_EQ(read.CigarData(), written.CigarData());
    EXPECT_EQ(read.Tags(), written.Tags());
    // The offset of rq is counted from the start of the optional fields, so it matches after the
    // round trip even though htslib rebuilt the whole data block.
    EXPECT_EQ(read.TagOffset("rq"), written.TagOffset("rq"));

    // The part above needs only htslib; the text comparison below runs only where a samtools
    // binary is available.
    if (!testing::HaveCommand("samtools")) GTEST_SKIP() << "samtools is absent";
    testing::RunCommand("samtools view '" + dir.File("one.bam") + "' > '" + dir.File("one.sam") +
                        "'");
    // samtools prints 1-based positions, so Position 99 appears as 100; mate reference -1 appears
    // as "*" and mate position -1 as 0.
    EXPECT_EQ(testing::ReadFile(dir.File("one.sam")),
              "movieA/17/ccs\t16\tchr1\t100\t60\t2S5=1X2I3=\t*\t0\t0\t"
              "ACGTACGTACGTN\t!+5?I~!+5?I~!\tzm:i:17\trq:f:0.99\tRG:Z:abc\tXA:A:Q\t"
              "bc:B:S,3,4\tXH:H:BEEF\tsn:B:f,4.5,6.25\tXc:B:c,-1,2\n");
}

TEST(RawBamRecordTest, TheLongestNameSurvivesAFile)
{
    const testing::TempDirectory dir;
    RawBamRecord written = SampleRecord();
    // 254 characters is the longest name SetName accepts; the test checks that htslib writes and
    // reads it without truncation.
    written.SetName(std::string(254, 'n'));
    WriteBam(dir.File("long.bam"), written);
    EXPECT_EQ(ReadBam(dir.File("long.bam")).Name(), std::string(254, 'n'));
}

TEST(RawBamRecordTest, NewRecordIsUnmappedAndEmpty)
{
    const RawBamRecord record;
    EXPECT_EQ(record.ReferenceId(), -1);
    EXPECT_EQ(record.Position(), -1);
    EXPECT_EQ(record.MateReferenceId(), -1);
    EXPECT_EQ(record.MatePosition(), -1);
    EXPECT_FALSE(record.IsMapped());
    EXPECT_EQ(record.Flag(), 0x4);
    EXPECT_EQ(record.MapQuality(), 255);
    EXPECT_EQ(record.Name(), "");
    EXPECT_EQ(record.Sequence(), "");
    EXPECT_TRUE(record.Qualities().empty());
    EXPECT_TRUE(record.CigarData().empty());
    EXPECT_TRUE(record.Tags().empty());
    // An empty name still takes four bytes, one terminator plus three extra NULs, and nothing else
    // is stored, so l_data is 4.
    EXPECT_EQ(record.RawData()->core.l_qname, 4);
    EXPECT_EQ(record.RawData()->core.l_extranul, 3);
    EXPECT_EQ(record.RawData()->l_data, 4);
}

TEST(RawBamRecordTest, FlagSettersChangeOnlyTheirBit)
{
    using Query = bool (RawBamRecord::*)() const;
    using Setter = RawBamRecord& (RawBamRecord::*)(bool);
    const struct {
        Query query;
        Setter setter;
        uint16_t bit;
        bool trueWhenSet;
    } flags[] = {
        {&RawBamRecord::IsPaired, &RawBamRecord::SetPaired, 0x1, true},
        {&RawBamRecord::IsProperPair, &RawBamRecord::SetProperPair, 0x2, true},
        {&RawBamRecord::IsMapped, &RawBamRecord::SetMapped, 0x4, false},
        {&RawBamRecord::IsMateMapped, &RawBamRecord::SetMateMapped, 0x8, false},
        {&RawBamRecord::IsReverseStrand, &RawBamRecord::SetReverseStrand, 0x10, true},
        {&RawBamRecord::IsMateReverseStrand, &RawBamRecord::SetMateReverseStrand, 0x20, true},
        {&RawBamRecord::IsFirstMate, &RawBamRecord::SetFirstMate, 0x40, true},
        {&RawBamRecord::IsSecondMate, &RawBamRecord::SetSecondMate, 0x80, true},
        {&RawBamRecord::IsPrimaryAlignment, &RawBamRecord::SetPrimaryAlignment, 0x100, false},
        {&RawBamRecord::IsFailedQC, &RawBamRecord::SetFailedQC, 0x200, true},
        {&RawBamRecord::IsDuplicate, &RawBamRecord::SetDuplicate, 0x400, true},
        {&RawBamRecord::IsSupplementaryAlignment, &RawBamRecord::SetSupplementaryAlignment, 0x800,
         true},
    };
    for (const auto& f : flags) {
        SCOPED_TRACE(f.bit);
        RawBamRecord record;
        // 0x5000 sets bits no setter touches; a setter that changed any bit other than its own
        // would make the later Flag() comparisons fail.
        record.SetFlag(0x5000);
        (record.*f.setter)(true);
        EXPECT_TRUE((record.*f.query)());
        // For the inverted queries (mapped, mate mapped, primary), setting true clears the bit, so
        // the flag goes back to 0x5000.
        EXPECT_EQ(record.Flag(), f.trueWhenSet ? (0x5000 | f.bit) : 0x5000);
        (record.*f.setter)(false);
        EXPECT_FALSE((record.*f.query)());
        EXPECT_EQ(record.Flag(), f.trueWhenSet ? 0x5000 : (0x5000 | f.bit));
    }
}

TEST(RawBamRecordTest, NamesArePaddedWithOneToFourNuls)
{
    // In every case l_qname equals length + 1 + l_extranul and is a multiple of 4; for example a
    // 3-character name gets l_extranul 4, giving 3 + 1 + 4 = 8.
    const struct {
        size_t length;
        int lQname;
        int extraNuls;
    } cases[] = {{0, 4, 3}, {2, 4, 1}, {3, 8, 4}, {4, 8, 3}, {250, 252, 1}, {254, 256, 1}};
    for (const auto& c : cases) {
        RawBamRecord record;
        // A sequence and a tag follow the name, so the cases also check that resizing the name
        // moves later sections without corrupting them.
        record.SetSequenceAndQualities("ACG", "!#%");
        record.AddTag("XY", Tag{std::string{"v"}});
        const std::string name(c.length, 'n');
        record.SetName(name);
        EXPECT_EQ(record.Name(), name);
        EXPECT_EQ(record.RawData()->core.l_qname, c.lQname) << c.length;
        EXPECT_EQ(record.RawData()->core.l_extranul, c.extraNuls) << c.length;
        EXPECT_EQ(record.Sequence(), "ACG");
        EXPECT_EQ(record.TagValue("XY"), Tag{std::string{"v"}});
    }
    RawBamRecord record;
    record.SetName("kept");
    // The failed call must leave the record untouched, as the Name() check after it confirms.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.SetName(std::string(255, 'n')); })
                  .rfind("[rellix] BAM record ERROR: read name of 255 characters is longer than "
                         "the 254 that BAM allows",
                         0),
              0u);
    EXPECT_EQ(record.Name(), "kept");
}

TEST(RawBamRecordTest, SequencesAndQualities)
{
    RawBamRecord record;
    record.SetSequenceAndQualities("ACGTN");
    EXPECT_EQ(record.Sequence(), "ACGTN");
    EXPECT_TRUE(record.Qualities().empty());
    // Without qualities, every quality byte is 0xFF, which Qualities() reports as empty.
    const uint8_t* quals = bam_get_qual(record.RawData());
    EXPECT_EQ(Bytes(quals, quals + 5), Bytes(5, 0xFF));
    // Odd length: the last byte's low nibble stays 0.
    EXPECT_EQ(bam_get_seq(record.RawData())[2], 0xF0);

    // FASTQ 'I' is ASCII 73, stored as 73 - 33 = 40 in each byte.
    record.SetSequenceAndQualities("ACGTA", "IIIII");
    EXPECT_EQ(Bytes(bam_get_qual(record.RawData()), bam_get_qual(record.RawData()) + 5),
              Bytes(5, 40));
    EXPECT_EQ(record.Qualities().Fastq(), "IIIII");

    // A mismatched length throws before anything is written, so the earlier sequence stays in
    // place.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.SetSequenceAndQualities("ACGTA", "III"); }),
              "[rellix] BAM record ERROR: if qualities are provided, the length must match the "
              "sequence length:\n  sequence length: 5\n  qualities length: 3");
    EXPECT_EQ(record.Sequence(), "ACGTA");

    // Each byte holds two 4-bit htslib codes, high nibble first: 0x12 is A (1) then C (2), and
    // 0x48 is G (4) then T (8).
    const char packed[] = {0x12, 0x48};  // A C G T
    record.SetPreencodedSequenceAndQualities(packed, 4, "!!!~");
    EXPECT_EQ(record.Sequence(), "ACGT");
    EXPECT_EQ(record.Qualities().Fastq(), "!!!~");
    record.SetSequenceAndQualities(std::string{});
    EXPECT_EQ(record.SequenceLength(), 0);
    EXPECT_TRUE(record.Qualities().empty());
}

TEST(RawBamRecordTest, AddEditAndRemoveTags)
{
    RawBamRecord record;
    EXPECT_TRUE(record.AddTag("HP", Tag{std::string{"g1"}}));
    // A Z tag is stored as the two name bytes, the type letter, the text and its NUL.
    EXPECT_EQ(OptionalBytes(record), (Bytes{'H', 'P', 'Z', 'g', '1', 0}));
    // A second AddTag of a present name returns false and leaves the bytes exactly as they were.
    EXPECT_FALSE(record.AddTag("HP", Tag{std::string{"other"}}));
    EXPECT_EQ(OptionalBytes(record), (Bytes{'H', 'P', 'Z', 'g', '1', 0}));
    // A three-character name is refused with false rather than an exception.
    EXPECT_FALSE(record.AddTag("HPX", Tag{int32_t{1}}));

    EXPECT_TRUE(record.AddTag(RecordTag::ZM, Tag{int32_t{17}}));
    EXPECT_TRUE(record.AddTag("XA", Tag{int32_t{'Q'}}, TagModifier::ASCII_CHAR));
    EXPECT_TRUE(record.AddTag("XH", Tag{std::string{"BEEF"}}, TagModifier::HEX_STRING));
    // An int added with ASCII_CHAR comes back as a uint8 carrying that modifier.
    EXPECT_EQ(record.TagValue("XA"), Tag{uint8_t{'Q'}}.Modifier(TagModifier::ASCII_CHAR));
    EXPECT_TRUE(record.TagValue("XH").IsHexString());
    EXPECT_EQ(record.TagValue(RecordTag::ZM).ToInt32(), 17);

    EXPECT_FALSE(record.EditTag("YC", Tag{int32_t{1}}));
    EXPECT_FALSE(record.HasTag("YC"));
    EXPECT_TRUE(record.EditTag("HP", Tag{std::vector<uint16_t>{1, 2}}));
    EXPECT_EQ(record.TagValue("HP"), (Tag{std::vector<uint16_t>{1, 2}}));
    // The edited tag moves behind the others.
    EXPECT_EQ(record.TagOffset("zm"), 2);
    // After the edit, HP sits at the end: 'H','P','B','S', a 4-byte count and two 2-byte values
    // make 12 bytes, so the field starts 12 from the end, and zm, now first, has its type letter
    // at offset 2.
    const Bytes bytes = OptionalBytes(record);
    EXPECT_EQ(Bytes(bytes.end() - 12, bytes.end() - 9), (Bytes{'H', 'P', 'B'}));

    // A value that cannot be written leaves the old tag in place.
    EXPECT_THROW(record.EditTag("zm", Tag{int32_t{7}}, TagModifier::ASCII_CHAR),
                 std::runtime_error);
    // The failed edit threw before removing anything, so zm still holds 17.
    EXPECT_EQ(record.TagValue("zm").ToInt32(), 17);

    EXPECT_TRUE(record.RemoveTag(RecordTag::ZM));
    EXPECT_FALSE(record.RemoveTag("zm"));
    EXPECT_FALSE(record.HasTag(RecordTag::ZM));
    EXPECT_TRUE(record.TagValue("zm").IsNull());
    // After zm is removed, the remaining tags keep their relative order: HP was moved last by the
    // edit but is listed first here because the map is keyed by name.
    EXPECT_EQ(record.Tags(), (TagMap{{"HP", Tag{std::vector<uint16_t>{1, 2}}},
                                     {"XA", Tag{uint8_t{'Q'}}.Modifier(TagModifier::ASCII_CHAR)},
                                     {"XH", Tag{std::string{"BEEF"}, TagModifier::HEX_STRING}}}));
}

TEST(RawBamRecordTest, ATagPresentTwiceAnswersWithTheFirstAsHtslibDoes)
{
    struct Case {
        std::string fields;               // SAM optional fields, two of them "xx"
        std::vector<std::string> values;  // the "xx" fields as read back
    };
    // In the third case a different tag precedes the first xx, so the first xx does not start at
    // offset 0.
    const std::vector<Case> cases{
        {"xx:i:1\txx:i:2", {"xx:i:1", "xx:i:2"}},
        {"xx:Z:first\tyy:f:1.5\txx:Z:second", {"xx:Z:first", "xx:Z:second"}},
        {"yy:i:7\txx:B:S,7,8\txx:i:-3\txx:A:q", {"xx:B:S,7,8", "xx:i:-3", "xx:A:q"}},
    };
    const testing::TempDirectory dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // An unmapped SAM line with no CIGAR, mate or qualities, so the optional fields are the
        // only part that varies.
        const RawBamRecord record = FromSam("r\t4\t*\t0\t255\t*\t*\t0\t0\tACGT\t*\t" + c.fields);
        const uint8_t* aux = bam_get_aux(record.RawData());
        const uint8_t* first = bam_aux_get(record.RawData(), "xx");
        ASSERT_NE(first, nullptr);
        // bam_aux_get returns a pointer to the type letter, the same point TagOffset counts to, so
        // the two offsets must match.
        const auto firstOffset = static_cast<int32_t>(first - aux);
        EXPECT_EQ(record.TagOffset("xx"), firstOffset);
        // The expected value is decoded straight from htslib's first match to the end of the
        // optional fields, independently of the class's tag map.
        EXPECT_EQ(
            record.TagValue("xx"),
            BamAuxCodec::DecodeValue(
                {first, static_cast<std::size_t>(bam_get_l_aux(record.RawData()) - firstOffset)}));
        EXPECT_EQ(SamAuxCodec::EncodeTag("xx", record.TagValue("xx")), c.values.front());
        EXPECT_EQ(SamFields(record.Tags(), "xx"), c.values);

        // htslib writes both fields; read back, they come in the same order.
        WriteBam(dir.File("twice.bam"), record);
        EXPECT_EQ(ReadBam(dir.File("twice.bam")).Tags(), record.Tags());

        // Adding leaves both; an edit leaves one field, at the end, with the
        // new value; removing leaves none and keeps the other tags.
        RawBamRecord edited{record};
        // AddTag sees the name present and does nothing, even though the name occurs more than
        // once.
        EXPECT_FALSE(edited.AddTag("xx", Tag{int32_t{9}}));
        EXPECT_EQ(OptionalBytes(edited), OptionalBytes(record));
        // EditTag removes every field of the name and appends one new field, so a single "xx:i:9"
        // remains.
        EXPECT_TRUE(edited.EditTag("xx", Tag{int32_t{9}}));
        EXPECT_EQ(SamFields(edited.Tags(), "xx"), std::vector<std::string>{"xx:i:9"});
        EXPECT_EQ(bam_aux2i(bam_aux_get(edited.RawData(), "xx")), 9);
        const Bytes bytes = OptionalBytes(edited);
        // The int32 value 9 is stored as type 'i': three header bytes plus four value bytes, so it
        // starts 7 bytes from the end.
        EXPECT_EQ(Bytes(bytes.end() - 7, bytes.end() - 4), (Bytes{'x', 'x', 'i'}));

        RawBamRecord removed{record};
        EXPECT_TRUE(removed.RemoveTag("xx"));
        EXPECT_FALSE(removed.HasTag("xx"));
        EXPECT_EQ(bam_aux_get(removed.RawData(), "xx"), nullptr);
        // Only the xx fields go: the count drops by exactly the number of xx fields in the case.
        EXPECT_EQ(removed.Tags().size(), record.Tags().size() - c.values.size());
    }
}

TEST(RawBamRecordTest, RemovingTheOnlyTagLeavesNoOptionalFields)
{
    RawBamRecord record;
    record.AddTag("XY", Tag{uint8_t{1}});
    EXPECT_TRUE(record.RemoveTag("XY"));
    // With its only tag removed, the record has zero optional bytes, and the tag map no longer
    // finds the name.
    EXPECT_TRUE(OptionalBytes(record).empty());
    EXPECT_EQ(record.TagOffset("XY"), -1);
}

TEST(RawBamRecordTest, TagNamesOfOtherLengths)
{
    RawBamRecord record;
    record.AddTag("XY", Tag{uint8_t{1}});
    for (const char* name : {"", "X", "XYZ"}) {
        EXPECT_FALSE(record.HasTag(name));
        EXPECT_TRUE(record.TagValue(name).IsNull());
        EXPECT_FALSE(record.EditTag(name, Tag{uint8_t{2}}));
        EXPECT_FALSE(record.RemoveTag(name));
    }
    // Unlike the lookups above, which return false or a null tag, TagOffset throws for a name that
    // is not two characters long.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.TagOffset("XYZ"); }),
              "[rellix] BAM record ERROR: tag name (XYZ) must have 2 characters only");
    // QUAL and SEQ name two blanks, which no record holds.
    EXPECT_FALSE(record.HasTag(RecordTag::QUAL));
}

TEST(RawBamRecordTest, TagMapStaysRightWhenTheFieldsBeforeItChange)
{
    RawBamRecord record;
    record.SetSequenceAndQualities("ACGT", "!!!!");
    const TagMap tags{{"aa", Tag{std::string{"first"}}},
                      {"bb", Tag{std::vector<float>{1.5f}}},
                      {"cc", Tag{int16_t{-3}}}};
    record.SetTags(tags);
    const auto check = [&](const char* step) {
        for (const auto& [name, tag] : tags) EXPECT_EQ(record.TagValue(name), tag) << step;
    };
    // Each step changes a section before the optional fields, moving them; because offsets are
    // relative to those fields, lookups stay correct without rebuilding the map.
    record.SetName("a/much/longer/name");
    check("name");
    record.SetCigarData("1S2=1X");
    check("cigar");
    record.SetSequenceAndQualities("ACGTACGTACGTACGTACG", "IIIIIIIIIIIIIIIIIII");
    check("sequence");
    record.SetCigarData(Data::Cigar{});
    record.SetName("");
    record.SetSequenceAndQualities("A");
    check("shrunk");
    EXPECT_EQ(record.Tags(), tags);
    // An empty TagMap removes every optional field.
    record.SetTags({});
    EXPECT_TRUE(record.Tags().empty());
    EXPECT_FALSE(record.HasTag("aa"));
}

TEST(RawBamRecordTest, CopiesAndMovesAreIndependent)
{
    RawBamRecord original;
    original.SetName("read").SetPosition(5);
    original.AddTag("XY", Tag{uint8_t{1}});

    RawBamRecord copy{original};
    copy.EditTag("XY", Tag{uint8_t{2}});
    copy.SetName("copy");
    EXPECT_EQ(original.TagValue("XY"), Tag{uint8_t{1}});
    EXPECT_EQ(original.Name(), "read");

    RawBamRecord assigned;
    assigned = original;
    EXPECT_EQ(assigned.Name(), "read");
    EXPECT_EQ(assigned.TagValue("XY"), Tag{uint8_t{1}});
    // Self-assignment must leave the record intact rather than release its data first.
    assigned = assigned;
    EXPECT_EQ(assigned.Position(), 5);

    RawBamRecord fromRaw{original.RawData()};
    EXPECT_EQ(fromRaw.Tags(), original.Tags());

    // After the move, assigned holds no htslib record; the next line shows that assignment is
    // still valid on it.
    RawBamRecord moved{std::move(assigned)};
    EXPECT_EQ(moved.Name(), "read");
    assigned = copy;  // a moved-from record can be assigned again
    EXPECT_EQ(assigned.Name(), "copy");
}

TEST(RawBamRecordTest, MalformedOptionalFieldsAreErrorsNotOverreads)
{
    // Each byte string is appended after a valid AA tag of four bytes, so a field that stops after
    // its name is reported at byte 4.
    const struct {
        Bytes bytes;
        const char* error;
    } cases[] = {
        {{'X', 'Y', 'd', 1}, "[rellix] BAM record ERROR: unsupported tag-type encountered: d"},
        {{'X', 'B', 'B', 'q', 0, 0, 0, 0},
         "[rellix] BAM record ERROR: unsupported array-tag-type encountered: q"},
        {{'X', 'B', 'B', 'I', 0xff, 0xff, 0xff, 0x7f, 1, 2, 3, 4},
         "[rellix] BAM record ERROR: tag XB of type B runs past the end of the optional fields"},
        {{'X', 'Z', 'Z', 'a', 'b'},
         "[rellix] BAM record ERROR: tag XZ of type Z runs past the end of the optional fields"},
        {{'X', 'I', 'i', 1, 2},
         "[rellix] BAM record ERROR: tag XI of type i runs past the end of the optional fields"},
        {{'X', 'Y'}, "[rellix] BAM record ERROR: optional field cut short at byte 4"},
    };
    for (const auto& c : cases) {
        RawBamRecord record;
        record.SetName("bad").SetSequenceAndQualities("ACGT");
        // AA is the valid field before the malformed one; the last checks show that the partial
        // walk still finds it.
        record.AddTag("AA", Tag{uint8_t{9}});
        // The raw bytes straight into htslib's record, as a BAM file could hold them.
        bam1_t* raw = record.RawData();
        // The bytes are appended by growing htslib's buffer by hand, bypassing the class so that
        // nothing validates them.
        const size_t length = raw->l_data + c.bytes.size();
        raw->data = static_cast<uint8_t*>(std::realloc(raw->data, length));
        raw->m_data = static_cast<uint32_t>(length);
        std::memcpy(raw->data + raw->l_data, c.bytes.data(), c.bytes.size());
        raw->l_data = static_cast<int>(length);

        // Copies have exact-size data and an empty tag map: the first lookup
        // walks the fields.
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { RawBamRecord{raw}.UpdateTagMap(); }), c.error);
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { RawBamRecord{raw}.TagValue("AA"); }), c.error);
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { RawBamRecord{raw}.HasTag("XY"); }), c.error);
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] {
                      RawBamRecord{raw}.Tags();
                  }).rfind("[rellix] BAM tag format ERROR: ", 0),
                  0u);
        // The walk keeps what it reached: the field before the bad one is found.
        const RawBamRecord copy{raw};
        // The rebuild throws partway through, but the offsets recorded before the bad field stay
        // in the map.
        EXPECT_ANY_THROW(copy.UpdateTagMap());
        EXPECT_EQ(copy.TagValue("AA"), Tag{uint8_t{9}});
    }
}

TEST(RawBamRecordTest, LongCigarsBehindThePlaceholderBeforeHtslib17)
{
    // A placed record whose stored CIGAR soft-clips the whole read and skips
    // its reference span, with the real CIGAR in "CG".
    RawBamRecord record;
    // The sequence length 6 is what the placeholder must soft-clip for CigarData to treat it as
    // standing for "CG".
    record.SetReferenceId(0).SetPosition(10).SetSequenceAndQualities("ACGTAC");
    {
        const LongCigarFlag flag{true};
        // With long CIGARs supported, SetCigarData stores "6S9N" as an ordinary CIGAR, so the
        // placeholder can be built by hand.
        record.SetCigarData("6S9N");
    }
    // Each word is length << 4 | op code: 7 is '=', 8 is 'X' and 2 is 'D', giving 3=3X3D, whose
    // reference span 3 + 3 + 3 = 9 matches the placeholder's 9N.
    record.AddTag("CG", Tag{std::vector<uint32_t>{3 << 4 | 7, 3 << 4 | 8, 3 << 4 | 2}});
    {
        const LongCigarFlag flag{false};
        // With the flag off, the stored CIGAR matches the placeholder form, so the real CIGAR is
        // taken from "CG".
        EXPECT_EQ(record.CigarData().ToStdString(), "3=3X3D");
    }
    {
        const LongCigarFlag flag{true};
        EXPECT_EQ(record.CigarData().ToStdString(), "6S9N");
        // Setting a CIGAR drops "CG" even when long CIGARs are supported.
        record.SetCigarData("6=");
        EXPECT_FALSE(record.HasTag("CG"));
    }

    Data::Cigar longCigar;
    std::string bases;
    // 35000 pairs give 70000 operations, more than the 65535 a record can hold without long-CIGAR
    // support, and 70000 bases to match.
    for (int i = 0; i < 35000; ++i) {
        longCigar.emplace_back(Data::CigarOperationType::SEQUENCE_MATCH, 1);
        longCigar.emplace_back(Data::CigarOperationType::INSERTION, 1);
        bases += "AC";
    }
    record.SetSequenceAndQualities(bases);
    {
        const LongCigarFlag flag{false};
        record.SetCigarData(longCigar);
        // The placeholder holds two operations: 70000S for the whole read and 35000N, since only
        // the '=' operations consume reference.
        EXPECT_EQ(record.RawData()->core.n_cigar, 2u);
        EXPECT_EQ(record.TagValue("CG").ToUInt32Array().size(), 70000u);
        EXPECT_EQ(record.CigarData(), longCigar);
        // Setting again replaces the existing "CG" rather than adding a second one, so exactly one
        // tag remains.
        record.SetCigarData(longCigar);  // replaces "CG"
        EXPECT_EQ(record.Tags().size(), 1u);
    }
    {
        const LongCigarFlag flag{true};
        // With the flag on, "CG" is never consulted, so the stored placeholder itself is returned.
        EXPECT_EQ(record.CigarData().ToStdString(), "70000S35000N");
        record.SetCigarData(longCigar);
        // With support on, all 70000 operations go into the record itself and "CG" is dropped.
        EXPECT_EQ(record.RawData()->core.n_cigar, 70000u);
        EXPECT_FALSE(record.HasTag("CG"));
        EXPECT_EQ(record.CigarData(), longCigar);
    }
}

}  // namespace
}  // namespace BAM
}  // namespace Nuvora
