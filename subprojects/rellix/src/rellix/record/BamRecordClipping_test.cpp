/*
 * Exercises BamRecord clipping by query window (Clip, ClipToQuery, Clipped) and by reference
 * window (ClipToReference), together with Map/Mapped and the ToRead/ToMappedRead conversions. Most
 * tests build a record with Subread, whose 100-base sequence also serves as its qualities,
 * deletion QVs and "dt" tag, so a cut at the wrong offset shows in every field. TagsInNameOrder
 * tells whether a clip rewrote the optional fields. The failure tests check that a clip which
 * throws leaves the sequence, CIGAR, positions and tags as they were.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "data/Complement.h"
#include "rellix/record/BamRecord.h"
#include "rellix/testing/Fixtures.h"

namespace Nuvora {
namespace BAM {
namespace {

using Data::Orientation;
using testing::ErrorOf;
constexpr Orientation NATIVE = Orientation::NATIVE;
constexpr Orientation GENOMIC = Orientation::GENOMIC;

// Takes its argument by value and reverse-complements that copy in place, so the caller's text is
// untouched; used to predict the stored sequence of a reverse-strand record.
std::string ReverseComplement(std::string text)
{
    Data::ReverseComplementIupac(text);
    return text;
}

/// 100 bases of the read's own order, no two neighbours alike.
const std::string kNative = [] {
    std::string bases;
    // The same 100 characters also serve as the FASTQ qualities, the deletion QVs and the "dt" tag
    // in Subread, so each field's kept slice can be compared to one substring of this text.
    for (int i = 0; i < 100; ++i) bases += "ACGTTGCA"[(i * 7 + i / 8) % 8];
    return bases;
}();

// Returns n consecutive values starting at first, e.g. Counts(60, 21) is 21..80: the IPDs of query
// positions 120..179 when a read with qs 100 carries Counts(100, 1).
std::vector<uint16_t> Counts(size_t n, uint16_t first)
{
    std::vector<uint16_t> counts;
    for (size_t i = 0; i < n; ++i) counts.push_back(static_cast<uint16_t>(first + i));
    return counts;
}

/// A subread "movie/7/100_200" of read group "1a2b" (IPD codec as given),
/// with "dq", "ip" and "dt"; mapped at 0:1000 with 100= when asked.
BamRecord Subread(bool mapped, bool reverse, FrameCodec ipdCodec = FrameCodec::RAW)
{
    // The read group carries the IPD codec, so IPD() below stores "ip" as raw 16-bit frames or as
    // 8-bit codes depending on ipdCodec.
    ReadGroupRecord readGroup{"1a2b"};
    readGroup.SetIpdCodec(ipdCodec);
    BamHeader header;
    header.AddReadGroup(readGroup);
    BamRecord record{header};
    record.Impl().SetName("movie/7/100_200").SetSequenceAndQualities(kNative, kNative);
    record.Impl().AddTag("RG", Tag{std::string{"1a2b"}});
    // Query coordinates 100..200 map one to one onto the 100 stored bases, so a query window [120,
    // 180) means bases 20..79 of kNative.
    record.QueryStart(100).QueryEnd(200);
    record.DeletionQV(Data::QualityValues::FromFastq(kNative)).DeletionTag(kNative);
    record.IPD(Data::Frames{Counts(100, 1)}, ipdCodec);
    // With 100= the query and reference spans line up base for base, so a reference window [1000,
    // 1100) covers the whole read.
    if (mapped)
        record.Map(0, 1000, reverse ? Data::Strand::REVERSE : Data::Strand::FORWARD,
                   Data::Cigar::FromStdString("100="), 60);
    return record;
}

/// True when the optional fields stand in tag-name order: rewriting them
/// in that order changes no byte.
bool TagsInNameOrder(const BamRecord& record)
{
    // Compares only the optional-field bytes of the raw record, so a difference means the tags
    // were reordered or changed.
    const auto bytes = [](const BamRecord& r) {
        const bam1_t* raw = r.Impl().RawData();
        return std::string(reinterpret_cast<const char*>(bam_get_aux(raw)), bam_get_l_aux(raw));
    };
    BamRecord sorted{record};
    // Tags() yields a TagMap keyed by tag name, and writing it back with SetTags lays the fields
    // out in that order.
    sorted.Impl().SetTags(sorted.Impl().Tags());
    return bytes(sorted) == bytes(record);
}

// NONE and a query window equal to the read's own span must both leave the read alone, an enum
// value outside ClipMode must throw, and a reference window over the whole alignment changes
// nothing.
TEST(BamRecordClippingTest, ClipModes)
{
    BamRecord record = Subread(true, false);
    const std::string before = record.Sequence(NATIVE, false, false);
    record.Clip(ClipMode::NONE, 120, 180);
    record.Clip(ClipMode::QUERY, 100, 200);
    EXPECT_EQ(record.Sequence(NATIVE, false, false), before);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.Clip(static_cast<ClipMode>(3), 0, 1); }),
              "[rellix] BAM record ERROR: unsupported clip type requested");
    record.Clip(ClipMode::REFERENCE, 1000, 1100);
    EXPECT_EQ(record.Sequence(NATIVE, false, false), before);
}

TEST(BamRecordClippingTest, AClipThatCutsNothingLeavesEveryByte)
{
    // Takes every variable-length byte of the raw record (name, CIGAR, sequence, qualities and
    // tags), not just the tags.
    const auto bytes = [](const BamRecord& r) {
        const bam1_t* raw = r.Impl().RawData();
        return std::string(reinterpret_cast<const char*>(raw->data), raw->l_data);
    };
    struct Case {
        bool mapped;
        ClipMode mode;
        Data::Position start;
        Data::Position end;
    };
    // Windows equal to or wider than the read's spans, and a reference window on an unmapped
    // record, must cut nothing.
    const std::vector<Case> cases{
        {true, ClipMode::QUERY, 100, 200},       {true, ClipMode::QUERY, 0, 500},
        {true, ClipMode::REFERENCE, 1000, 1100}, {true, ClipMode::REFERENCE, 0, 5000},
        {false, ClipMode::QUERY, 100, 200},      {false, ClipMode::REFERENCE, 0, 10},
    };
    for (const Case& c : cases) {
        BamRecord record = Subread(c.mapped, false);
        // A clip that cuts rewrites the fields in name order; these are not.
        ASSERT_FALSE(TagsInNameOrder(record));
        const std::string before = bytes(record);
        record.Clip(c.mode, c.start, c.end);
        EXPECT_EQ(bytes(record), before) << c.mapped << static_cast<int>(c.mode) << c.start;
    }
}

// A query window of [120, 180) on a read with qs 100 keeps native bases 20..79; on the reverse
// strand those bases are still genomic indices 20..79 (99 - 79 = 20), so the reference start is
// 1020 either way.
TEST(BamRecordClippingTest, QueryClipKeepsTheSameBasesOnBothStrands)
{
    const std::string kept = kNative.substr(20, 60);
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        const BamRecord original = Subread(true, reverse);
        const BamRecord record = BamRecord::Clipped(original, ClipMode::QUERY, 120, 180);
        EXPECT_EQ(original.Sequence(NATIVE, false, false), kNative);
        EXPECT_EQ(record.Sequence(NATIVE, false, false), kept);
        // The raw record stores bases in genomic order, so on the reverse strand it holds the
        // reverse complement of the kept native bases.
        EXPECT_EQ(record.Impl().Sequence(), reverse ? ReverseComplement(kept) : kept);
        EXPECT_EQ(record.Qualities(NATIVE, false, false).Fastq(), kept);
        EXPECT_EQ(record.QueryStart(), 120);
        EXPECT_EQ(record.QueryEnd(), 180);
        EXPECT_EQ(record.DeletionQV(NATIVE, false, false).Fastq(), kept);
        EXPECT_EQ(record.DeletionTag(NATIVE, false, false), kept);
        // Frames 21..80 are the native IPDs of query positions 120..179.
        EXPECT_EQ(record.IPD(NATIVE, false, false), Data::Frames{Counts(60, 21)});
        EXPECT_EQ(record.CigarData().ToStdString(), "60=");
        EXPECT_EQ(record.ReferenceStart(), 1020);
        EXPECT_EQ(record.AlignedStart(), 120);
        EXPECT_EQ(record.AlignedEnd(), 180);
        // The clipped copy has its fields rewritten in name order while the original, which
        // Clipped leaves untouched, keeps its own order.
        EXPECT_TRUE(TagsInNameOrder(record));
        EXPECT_FALSE(TagsInNameOrder(original));

        // An uneven window: the reference start moves by the bases cut at
        // the alignment's left end, which is the read's end on reverse.
        const BamRecord uneven = BamRecord::Clipped(original, ClipMode::QUERY, 110, 180);
        // Forward, native 10..79 starts at genomic index 10, giving 1010; reverse, it is genomic
        // 20..89, giving 1020.
        EXPECT_EQ(uneven.ReferenceStart(), reverse ? 1020 : 1010);
        EXPECT_EQ(uneven.Sequence(NATIVE, false, false), kNative.substr(10, 70));
    }
}

// A V1-coded "ip" stays an array of 8-bit codes and is sliced code for code, as elements 20..79 of
// the uncut array; a raw one stays 16-bit.
TEST(BamRecordClippingTest, FrameCodesAreCutInTheirCodec)
{
    const BamRecord raw =
        BamRecord::Clipped(Subread(false, false, FrameCodec::RAW), ClipMode::QUERY, 120, 180);
    EXPECT_TRUE(raw.Impl().TagValue("ip").IsUInt16Array());
    const BamRecord coded =
        BamRecord::Clipped(Subread(false, false, FrameCodec::V1), ClipMode::QUERY, 120, 180);
    const Tag codes = coded.Impl().TagValue("ip");
    ASSERT_TRUE(codes.IsUInt8Array());
    const std::vector<uint8_t> all =
        Subread(false, false, FrameCodec::V1).Impl().TagValue("ip").ToUInt8Array();
    EXPECT_EQ(codes.ToUInt8Array(), std::vector<uint8_t>(all.begin() + 20, all.begin() + 80));
}

// A reference clip on an unmapped record is ignored, while a query clip [150, 160) against qs 100
// keeps bases 50..59 and does not map the record.
TEST(BamRecordClippingTest, UnmappedRecords)
{
    BamRecord record = Subread(false, false);
    record.Clip(ClipMode::REFERENCE, 0, 10);
    EXPECT_EQ(record.Sequence(NATIVE, false, false), kNative);
    record.Clip(ClipMode::QUERY, 150, 160);
    EXPECT_EQ(record.Sequence(NATIVE, false, false), kNative.substr(50, 10));
    EXPECT_FALSE(record.IsMapped());
    EXPECT_EQ(record.ReferenceStart(), -1);
    EXPECT_TRUE(record.CigarData().empty());
}

// pc "AcGgTtT" has calls at pulses 0, 2, 4 and 6 (upper case); keeping calls 1..2 keeps pulses
// 2..4, the lower-case 'g' between them included, so "pa" becomes {3, 40, 50} and "sf" {3, 4, 5};
// "pe" is expected to keep all 7 values.
TEST(BamRecordClippingTest, PulseTagsKeepThePulsesOfTheKeptCalls)
{
    for (const bool reverse : {false, true}) {
        BamRecord record = Subread(false, false);
        record.Impl().SetSequenceAndQualities("AGTT", "!!!!");
        record.QueryStart(0).QueryEnd(4);
        record.Impl().RemoveTag("dq");
        record.Impl().RemoveTag("dt");
        record.IPD(Data::Frames{Counts(4, 1)}, FrameCodec::RAW);
        record.PulseCall("AcGgTtT")
            .PaPhotons(std::vector<uint16_t>{10, 20, 3, 40, 50, 60, 70})
            .StartFrame({1, 2, 3, 4, 5, 6, 7})
            .PulseExclusion({1, 1, 1, 1, 1, 1, 1});
        // On the reverse pass the same cut is made on a reverse-strand record; the native-order
        // results are expected to be the same.
        if (reverse) record.Map(0, 10, Data::Strand::REVERSE, Data::Cigar::FromStdString("4="), 60);
        // Fill the pulse map before the cut so that a stale one would show.
        ASSERT_EQ(record.PulseCall(NATIVE, false, false, PulseBehavior::BASECALLS_ONLY), "AGTT");
        record.ClipToQuery(1, 3);
        EXPECT_EQ(record.Sequence(NATIVE, false, false), "GT");
        EXPECT_EQ(record.PulseCall(NATIVE, false, false, PulseBehavior::ALL), "GgT");
        EXPECT_EQ(record.PulseCall(NATIVE, false, false, PulseBehavior::BASECALLS_ONLY), "GT");
        EXPECT_EQ(record.Impl().TagValue("pa").ToUInt16Array(), (std::vector<uint16_t>{3, 40, 50}));
        EXPECT_EQ(record.StartFrame(NATIVE, false, false, PulseBehavior::ALL),
                  (std::vector<uint32_t>{3, 4, 5}));
        EXPECT_EQ(record.PulseExclusion(NATIVE, false, false, PulseBehavior::ALL).size(), 7u);
    }
}

TEST(BamRecordClippingTest, FailedClipLeavesTheRecordUntouched)
{
    // The read group "ffff" is not in the header, so each clip must throw the header error before
    // it changes anything.
    BamRecord record = Subread(true, true);
    record.Impl().EditTag("RG", Tag{std::string{"ffff"}});
    const BamRecord before{record};
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.ClipToQuery(120, 180); }),
              "[rellix] BAM header ERROR: read group ID not found: ffff");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.ClipToReference(1010, 1050, false); }),
              "[rellix] BAM header ERROR: read group ID not found: ffff");
    // A query window that starts before qs (90 < 100) must throw as well.
    EXPECT_THROW(record.ClipToQuery(90, 150), std::runtime_error);

    BamRecord shortTag = Subread(true, false);
    // A "dt" of 4 values cannot supply native positions 20..79, so the clip must name the tag and
    // its length.
    shortTag.DeletionTag("ACGT");
    EXPECT_NE(ErrorOf<std::runtime_error>([&] {
                  shortTag.ClipToQuery(120, 180);
              }).find("runs past the 4 values of tag dt"),
              std::string::npos);
    // Both records keep sequence, CIGAR, position and query start after the failed clips.
    for (const BamRecord* r : {&record, &shortTag}) {
        EXPECT_EQ(r->Sequence(NATIVE, false, false), kNative);
        EXPECT_EQ(r->CigarData().ToStdString(), "100=");
        EXPECT_EQ(r->ReferenceStart(), 1000);
        EXPECT_EQ(r->QueryStart(), 100);
    }
    EXPECT_EQ(record.Impl().Tags(), before.Impl().Tags());
}

TEST(BamRecordClippingTest, SpansBeyond32BitsAreRefusedNotWrapped)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const auto rangeError = [](const std::string& value) {
        return "[rellix] BAM record ERROR: " + value +
               " of record 'movie/7/100_200' does not fit in signed 32 bits";
    };
    struct Case {
        int32_t position;
        int32_t qs;
        int32_t qe;
        ClipMode mode;
        int32_t start;
        int32_t end;
        std::string error;  // all of it, or a part
    };
    // Case one: the position kMax - 50 plus 100= ends at 2147483697. Case two: qs kMax - 50 plus
    // 60 cut bases is 2147483657. Case three: the window measured from qs kMin is [0, 4294967294),
    // far past 100 bases.
    const std::vector<Case> cases{
        // The alignment (100=) ends past 2^31: the new position could wrap.
        {kMax - 50, 100, 200, ClipMode::QUERY, 120, 180, rangeError("reference end 2147483697")},
        // A query span shorter than the read: cutting 60 bases moves its
        // start past 2^31.
        {1000, kMax - 50, kMax, ClipMode::REFERENCE, 1060, 1100,
         rangeError("query start 2147483657")},
        // A window 2^32 - 2 wide is measured, not wrapped, and runs past.
        {1000, kMin, kMax, ClipMode::QUERY, kMin, kMax - 1, "window [0, 4294967294) runs past"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        BamRecord record = Subread(true, false);
        record.Impl().SetName("movie/7/100_200").SetPosition(c.position);
        // Setting "qs" and "qe" through Impl() puts values into the record that a clip then has to
        // range-check.
        record.Impl().EditTag("qs", Tag{c.qs});
        record.Impl().EditTag("qe", Tag{c.qe});
        const BamRecord before{record};
        const std::string error =
            ErrorOf<std::exception>([&] { record.Clip(c.mode, c.start, c.end); });
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Neither the tags nor the stored position may change when the check refuses.
        EXPECT_EQ(record.Impl().Tags(), before.Impl().Tags());
        EXPECT_EQ(record.Impl().RawData()->core.pos, c.position);
    }
}

TEST(BamRecordClippingTest, ACutTagPresentTwiceIsCutFromTheFirstAndKeptOnce)
{
    BamRecord record = Subread(true, false);
    // TagMap takes duplicate keys, so this builds a record with two "dt" and two "xx" fields.
    TagMap tags = record.Impl().Tags();
    tags.emplace("dt", Tag{std::string(100, 'N')});
    tags.emplace("xx", Tag{int32_t{1}});
    tags.emplace("xx", Tag{int32_t{2}});
    record.Impl().SetTags(tags);

    record.ClipToQuery(120, 180);
    const TagMap clipped = record.Impl().Tags();
    // A second "dt" would not match the kept bases; a tag that is not cut
    // keeps both its fields, in order.
    EXPECT_EQ(clipped.count("dt"), 1u);
    EXPECT_EQ(record.DeletionTag(NATIVE, false, false), kNative.substr(20, 60));
    const auto [first, last] = clipped.equal_range("xx");
    EXPECT_EQ(TagMap(first, last), (TagMap{{"xx", Tag{int32_t{1}}}, {"xx", Tag{int32_t{2}}}}));
}

// 3S10=2I5= at 100 covers reference 100..115; the window 104..112 starts 4 bases into the 10=
// (query 7), keeps 6=, the 2I and 2= up to 112 (query 17), and drops the soft clip.
TEST(BamRecordClippingTest, ReferenceClip)
{
    // Forward at 100, 3S10=2I5= over a read of 20 bases spanning [0, 20).
    BamRecord record = Subread(false, false);
    record.Impl().SetSequenceAndQualities(kNative.substr(0, 20), kNative.substr(0, 20));
    record.QueryStart(0).QueryEnd(20);
    record.Impl().RemoveTag("dq");
    record.Impl().RemoveTag("dt");
    record.IPD(Data::Frames{Counts(20, 1)}, FrameCodec::RAW);
    record.Map(0, 100, Data::Strand::FORWARD, Data::Cigar::FromStdString("3S10=2I5="), 60);
    const BamRecord original{record};

    record.ClipToReference(104, 112, false);
    EXPECT_EQ(record.ReferenceStart(), 104);
    EXPECT_EQ(record.CigarData().ToStdString(), "6=2I2=");
    EXPECT_EQ(record.QueryStart(), 7);
    EXPECT_EQ(record.QueryEnd(), 17);
    EXPECT_EQ(record.Sequence(NATIVE, false, false), kNative.substr(7, 10));
    // Frames 8..17 are the IPDs Counts(20, 1) gave to query positions 7..16.
    EXPECT_EQ(record.IPD(NATIVE, false, false), Data::Frames{Counts(10, 8)});

    // With the last argument true and the window [100, 110), the leading 3S is kept and the 2I5=
    // is cut, so the query end becomes 13.
    const BamRecord excised = BamRecord::Clipped(original, ClipMode::REFERENCE, 100, 110, true);
    EXPECT_EQ(excised.CigarData().ToStdString(), "3S10=");
    EXPECT_EQ(excised.QueryEnd(), 13);
}

TEST(BamRecordClippingTest, Map)
{
    // Mapped returns a mapped copy; on the reverse strand it stores the reverse complement "CGTT"
    // and the reversed qualities, and the reference end is 10 + 4 = 14.
    BamRecord record;
    record.Impl().SetSequenceAndQualities("AACG", "!+5?");
    const BamRecord reverse = BamRecord::Mapped(record, 0, 10, Data::Strand::REVERSE,
                                                Data::Cigar::FromStdString("4="), 60);
    EXPECT_EQ(reverse.Impl().Sequence(), "CGTT");
    EXPECT_EQ(reverse.Impl().Qualities().Fastq(), "?5+!");
    EXPECT_TRUE(reverse.Impl().IsReverseStrand());
    EXPECT_EQ(reverse.ReferenceEnd(), 14);
    EXPECT_EQ(reverse.MapQuality(), 60);
    EXPECT_FALSE(record.IsMapped());
    record.Map(0, 10, Data::Strand::FORWARD, Data::Cigar::FromStdString("4="), 60);
    EXPECT_EQ(record.Impl().Sequence(), "AACG");
    EXPECT_TRUE(record.IsMapped());
}

TEST(BamRecordClippingTest, ToReadAndToMappedRead)
{
    BamRecord record;
    record.Impl().SetName("movie/3/0_4").SetSequenceAndQualities("AACG", "!+5?");
    // ToRead must throw while the "cx" tag is missing, even with signal-to-noise and accuracy set.
    const auto error = [&] { return ErrorOf<std::runtime_error>([&] { record.ToRead("m"); }); };
    record.SignalToNoise({1, 2, 3, 4}).ReadAccuracy(0.9f);
    EXPECT_EQ(error(),
              "[rellix] BAM record ERROR: 'movie/3/0_4' is missing local context flags (SAM tag "
              "'cx')");
    record.LocalContextFlags(3);
    // With flags 3 the test expects FullLength true; with no read group, pulse width is empty and
    // IPD absent.
    const Data::Read read = record.ToRead("m");
    EXPECT_EQ(read.Seq, "AACG");
    EXPECT_TRUE(read.FullLength);
    EXPECT_TRUE(read.PulseWidth.empty());
    EXPECT_FALSE(read.IPD.has_value());
    EXPECT_EQ(read.Model, "m");

    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.ToMappedRead("m", 0, false, false); }),
              "[rellix] BAM record ERROR: 'movie/3/0_4' cannot be converted to MappedRead "
              "because it is not mapped");
    // The read keeps its own order on the reverse strand; the mapped read
    // turns it back to the reference's.
    record.Map(0, 1000, Data::Strand::REVERSE, Data::Cigar::FromStdString("4=496D"), 60);
    // 4=496D spans reference 0..500, which the test expects as the template span.
    const Data::MappedRead mapped = record.ToMappedRead("m", 1000, true, false);
    EXPECT_EQ(mapped.Seq, "AACG");
    EXPECT_EQ(mapped.AlignedSequence(GENOMIC, false, false), "CGTT");
    EXPECT_EQ(mapped.TemplateStart, 0);
    EXPECT_EQ(mapped.TemplateEnd, 500);
    EXPECT_TRUE(mapped.PinStart);
    EXPECT_FALSE(mapped.PinEnd);

    ReadGroupRecord readGroup{"movie", "SUBREAD"};
    BamHeader header;
    header.AddReadGroup(readGroup);
    BamRecord subread{header};
    // Copies the raw record into one whose header has a SUBREAD read group; ToRead then demands
    // "pw" first and "ip" after it is set.
    subread.Impl() = record.Impl();
    subread.ReadGroup(readGroup).HoleNumber(3).QueryStart(0).QueryEnd(4);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { subread.ToRead("m"); }),
              "[rellix] BAM record ERROR: '" + subread.FullName() +
                  "' is missing pulse widths (SAM tag 'pw')");
    subread.PulseWidth(Data::Frames{Counts(4, 1)}, FrameCodec::RAW);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { subread.ToRead("m"); }),
              "[rellix] BAM record ERROR: '" + subread.FullName() +
                  "' is missing interpulse durations (SAM tag 'ip')");
}

}  // namespace
}  // namespace BAM
}  // namespace Nuvora
