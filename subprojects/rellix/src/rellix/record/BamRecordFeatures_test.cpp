/*
 * Tests how BamRecord turns its stored sequence, qualities and per-base or per-pulse tags into
 * views: native or genomic orientation, with or without CIGAR gaps, and with or without soft
 * clips. Records are built in memory by MappedRecord, or read from a small BAM written to a
 * temporary directory, and the getters are checked against hand-traced expectations. The pulse
 * tests check that the pulse-to-base mapping taken from the 'pc' tag follows every change of that
 * tag. They also check that frame tags decode with the codec of the record's read group. The span
 * tests check the aligned start and end against query bounds, clips, caching and the signed 32-bit
 * limit.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <variant>

#include "data/Complement.h"
#include "data/FrameEncoder.h"
#include "data/V1FrameEncoder.h"
#include "data/V2FrameEncoder.h"
#include "rellix/bamio/BamReader.h"
#include "rellix/record/BamRecord.h"
#include "rellix/testing/BamFiles.h"
#include "rellix/testing/Fixtures.h"
#include "rellix/testing/TempDirectory.h"

namespace Nuvora {
namespace BAM {
namespace {

using Data::Orientation;
using testing::ErrorOf;
using testing::TempDirectory;
constexpr Orientation NATIVE = Orientation::NATIVE;
constexpr Orientation GENOMIC = Orientation::GENOMIC;

/// A mapped record at reference 0:100 with the stored (genomic) sequence.
BamRecord MappedRecord(const std::string& stored, const std::string& cigar, bool reverse,
                       const std::string& name = "movie/1/100_200")
{
    // Every base gets quality character '5', and the reverse flag decides whether native and
    // genomic views differ. The default name supplies the query bounds 100 and 200 that the span
    // tests rely on.
    BamRecord record;
    record.Impl()
        .SetName(name)
        .SetSequenceAndQualities(stored, std::string(stored.size(), '5'))
        .SetCigarData(cigar)
        .SetPosition(100)
        .SetReferenceId(0)
        .SetMapped(true)
        .SetReverseStrand(reverse);
    return record;
}

std::string ReverseComplement(std::string text)
{
    // Works in place through the IUPAC table; taking the argument by value leaves the caller's
    // string unchanged.
    Data::ReverseComplementIupac(text);
    return text;
}

TEST(BamRecordFeaturesTest, SequenceViewsForwardAndReverse)
{
    // One expected view per orientation and shaping choice, for the forward record and for the
    // same stored bases flagged reverse.
    struct Case {
        Orientation orientation;
        bool aligned;
        bool excise;
        std::string forward;
        std::string reverse;
    };
    // Reverse strand: the genomic views are those of the forward record; the
    // native ones are their reverse complements.
    const std::vector<Case> cases{
        {GENOMIC, true, false, "ACGTACG-TAC", "ACGTACG-TAC"},
        {GENOMIC, true, true, "GTACG-TAC", "GTACG-TAC"},
        {GENOMIC, false, true, "GTACGTAC", "GTACGTAC"},
        {GENOMIC, false, false, "ACGTACGTAC", "ACGTACGTAC"},
        {NATIVE, false, false, "ACGTACGTAC", ReverseComplement("ACGTACGTAC")},
        {NATIVE, true, false, "ACGTACG-TAC", ReverseComplement("ACGTACG-TAC")},
        {NATIVE, true, true, "GTACG-TAC", ReverseComplement("GTACG-TAC")},
    };
    for (const bool reverse : {false, true}) {
        // 2S5=1D3= over ACGTACGTAC: the clipped AC stays unless excised, the five matches give
        // GTACG, the deletion adds '-', and the last matches give TAC, so the gapped view has 11
        // characters.
        const BamRecord record = MappedRecord("ACGTACGTAC", "2S5=1D3=", reverse);
        for (const Case& c : cases) {
            EXPECT_EQ(record.Sequence(c.orientation, c.aligned, c.excise),
                      reverse ? c.reverse : c.forward)
                << reverse << c.aligned << c.excise << static_cast<int>(c.orientation);
        }
        // Index 7 is the deletion gap and reads 0; index 6 is the last base of the 5= block and
        // keeps the quality 20 that the character '5' gives.
        const Data::QualityValues gapped = record.Qualities(GENOMIC, true, false);
        ASSERT_EQ(gapped.size(), 11u);
        EXPECT_EQ(gapped[7], 0);
        EXPECT_EQ(gapped[6], 20);
    }
}

TEST(BamRecordFeaturesTest, TagsAreStoredNativeAndTurnedForGenomic)
{
    BamRecord record = MappedRecord("ACGTA", "5=", true);
    // Tags are set in native order on a reverse-strand record, so genomic views must reverse them
    // and complement the base tags.
    record.DeletionTag("acgTN").PulseCall("AccGT");
    record.Impl().AddTag("ip", Tag{std::vector<uint16_t>{1, 2, 3, 4, 5}});
    // The native view returns the tag as stored, while the genomic view below reverses acgTN to
    // NTgca and complements it to NACGT.
    EXPECT_EQ(record.DeletionTag(NATIVE, false, false), "acgTN");
    // The IUPAC table upper-cases; the pulse table keeps squashed pulses
    // in lower case.
    EXPECT_EQ(record.DeletionTag(GENOMIC, false, false), "NACGT");
    // Native AccGT reverses to TGccA and complements to ACggT.
    EXPECT_EQ(record.PulseCall(GENOMIC, false, false, PulseBehavior::ALL), "ACggT");
    // The aligned native view of a 5= CIGAR keeps all five frames in stored order, while the
    // genomic view reverses them; IpdCodes follow the orientation in the same way.
    EXPECT_EQ(record.IPD(GENOMIC, false, false), Data::Frames({5, 4, 3, 2, 1}));
    EXPECT_EQ(record.IPD(NATIVE, true, false), Data::Frames({1, 2, 3, 4, 5}));
    EXPECT_EQ(record.IpdCodes(GENOMIC), Data::Frames({5, 4, 3, 2, 1}));
    EXPECT_EQ(record.IpdCodes(NATIVE), Data::Frames({1, 2, 3, 4, 5}));
    // A missing substitution tag throws boost::bad_get rather than giving an empty string, whereas
    // a missing pulse width below gives an empty result.
    EXPECT_THROW(record.SubstitutionTag(NATIVE, false, false), boost::bad_get);
    EXPECT_TRUE(record.PulseWidth(GENOMIC, true, true).empty());
}

TEST(BamRecordFeaturesTest, PulseBehaviour)
{
    BamRecord record = MappedRecord("AGT", "3=", true);
    // Without a 'pc' tag no pulse-to-base mapping can be built, so any base-calls-only request
    // fails.
    EXPECT_EQ(ErrorOf<std::runtime_error>(
                  [&] { record.PaPhotons(NATIVE, false, false, PulseBehavior::BASECALLS_ONLY); }),
              "[rellix] BAM record ERROR: cannot calculate pulse2base mapping without 'pc' tag.");
    record.PulseCall("AccGT");
    record.PaPhotons(std::vector<uint16_t>{10, 20, 30, 40, 50});
    // Only the upper-case pulses A, G and T are base calls, at pulse indices 0, 3 and 4. The
    // photons kept are therefore 10, 40 and 50, read back divided by 10 as 1.0, 4.0 and 5.0.
    EXPECT_EQ(record.PulseCall(NATIVE, false, false, PulseBehavior::BASECALLS_ONLY), "AGT");
    EXPECT_EQ(record.PaPhotons(NATIVE, false, false, PulseBehavior::BASECALLS_ONLY),
              (std::vector<float>{1.0f, 4.0f, 5.0f}));
    // The genomic view reverse-complements AGT to ACT; gapping is allowed here because only base
    // calls are asked for.
    EXPECT_EQ(record.PulseCall(GENOMIC, true, false, PulseBehavior::BASECALLS_ONLY), "ACT");
    // Asking for every pulse together with gapping fails with a hint to use base calls only.
    EXPECT_EQ(ErrorOf<std::runtime_error>(
                  [&] { record.PulseCall(NATIVE, true, false, PulseBehavior::ALL); }),
              "[rellix] BAM record ERROR: cannot return data at all pulses when gapping and/or "
              "soft-clipping are requested. Use PulseBehavior::BASECALLS_ONLY instead.");
}

TEST(BamRecordFeaturesTest, PulseMapFollowsEveryChangeOfThePulseCalls)
{
    const TempDirectory dir;
    // Two unmapped records (flag 4), each with 'pc' and 'pa': p1's base calls A and G sit at
    // pulses 0 and 3, and p2's at pulses 1 to 4, so the photons read back are the matching 'pa'
    // values divided by 10.
    const std::string bam = testing::WriteAlignmentFile(
        dir, "pulses.bam",
        "@HD\tVN:1.6\n"
        "p1\t4\t*\t0\t0\t*\t*\t0\t0\tAG\t*\tpc:Z:AccGt\tpa:B:S,1,2,3,4,5\n"
        "p2\t4\t*\t0\t0\t*\t*\t0\t0\tACGT\t*\tpc:Z:aACGTt\tpa:B:S,1,2,3,4,5,6\n");
    BamReader reader{bam};
    BamRecord record;
    // Both lambdas read the current state of `record`, so each call sees whatever the previous
    // step left in it.
    const auto calls = [&] {
        return record.PulseCall(NATIVE, false, false, PulseBehavior::BASECALLS_ONLY);
    };
    const auto photons = [&] {
        return record.PaPhotons(NATIVE, false, false, PulseBehavior::BASECALLS_ONLY);
    };
    ASSERT_TRUE(reader.GetNext(record));
    EXPECT_EQ(calls(), "AG");
    EXPECT_EQ(photons(), (std::vector<float>{0.1f, 0.4f}));
    // Reading the next record into the same object must replace the mapping built for p1.
    ASSERT_TRUE(reader.GetNext(record));
    EXPECT_EQ(calls(), "ACGT");
    EXPECT_EQ(photons(), (std::vector<float>{0.2f, 0.3f, 0.4f, 0.5f}));

    // Each change of 'pc' below must rebuild the mapping: through the setter (aCgT gives CT),
    // through a raw tag edit (GGa gives GG) and through assigning the whole raw record.
    record.PulseCall("aCgT");
    EXPECT_EQ(calls(), "CT");
    record.Impl().EditTag("pc", Tag{std::string{"GGa"}});
    EXPECT_EQ(calls(), "GG");
    BamRecord other;
    other.PulseCall("tA");
    // Copying another record's data keeps this object but replaces its 'pc' with tA, whose only
    // base call is A.
    record.Impl() = other.Impl();
    EXPECT_EQ(calls(), "A");
}

TEST(BamRecordFeaturesTest, PulseFramesDecodeWithThePulseWidthCodec)
{
    const std::vector<uint8_t> codes{1, 100, 200, 255};
    const Data::FrameEncoder pulseWidth{Data::V2FrameEncoder{3, 5}};
    ReadGroupRecord readGroup{"1a2b"};
    readGroup.SetPulseWidthFrameEncoder(pulseWidth);
    const Data::FrameEncoder ipd{Data::V2FrameEncoder{2, 6}};
    readGroup.SetIpdFrameEncoder(ipd);
    BamHeader header;
    header.AddReadGroup(readGroup);
    BamRecord record{header};
    record.Impl().AddTag("RG", Tag{std::string{"1a2b"}});
    record.Impl().AddTag("pd", Tag{codes});
    record.Impl().AddTag("px", Tag{codes});
    const Data::Frames expected = pulseWidth.Decode(codes);
    // The two codecs must disagree on these codes, or the checks below could not tell which one
    // was used.
    ASSERT_NE(expected, ipd.Decode(codes));
    // Both 'pd' and 'px' decode with the read group's pulse-width codec, not its IPD codec.
    EXPECT_EQ(record.PdFrames(NATIVE, false, false, PulseBehavior::ALL), expected);
    EXPECT_EQ(record.PxFrames(NATIVE, false, false, PulseBehavior::ALL), expected);
}

TEST(BamRecordFeaturesTest, FramePhotonAndArrayTags)
{
    BamRecord record = MappedRecord("ACGT", "4=", false);
    const std::vector<uint8_t> codes{1, 100, 200, 255};
    record.Impl().AddTag("ip", Tag{codes});
    // With no 'RG' tag, the IPD codes decode as V1 frames.
    EXPECT_EQ(record.IPD(NATIVE, false, false),
              (Data::FrameEncoder{Data::V1FrameEncoder{}}.Decode(codes)));
    // IpdCodes give the stored codes undecoded.
    EXPECT_EQ(record.IpdCodes(NATIVE), Data::Frames({1, 100, 200, 255}));

    ReadGroupRecord readGroup{"1a2b"};
    readGroup.SetIpdFrameEncoder(Data::FrameEncoder{Data::V2FrameEncoder{3, 5}});
    BamHeader header;
    header.AddReadGroup(readGroup);
    BamRecord grouped{header};
    // The grouped record takes the same raw data; once 'RG' names the header's read group, the
    // same codes decode with that group's V2 codec instead.
    grouped.Impl() = record.Impl();
    grouped.Impl().AddTag("RG", Tag{std::string{"1a2b"}});
    EXPECT_EQ(grouped.IPD(NATIVE, false, false),
              (Data::FrameEncoder{Data::V2FrameEncoder{3, 5}}.Decode(codes)));

    record.PaPhotons(std::vector<uint16_t>{15, 2});
    // Stored uint16 photons 15 and 2 read back divided by 10, as 1.5 and 0.2.
    EXPECT_EQ(record.PaPhotons(NATIVE, false, false, PulseBehavior::ALL),
              (std::vector<float>{1.5f, 0.2f}));
    // A 'pa' tag of another array kind is refused rather than converted; likewise 'sf' must hold
    // uint32 values, not uint16.
    record.Impl().EditTag("pa", Tag{std::vector<float>{1.5f}});
    EXPECT_EQ(ErrorOf<std::runtime_error>(
                  [&] { record.PaPhotons(NATIVE, false, false, PulseBehavior::ALL); }),
              "[rellix] BAM record ERROR: photons are not a uint16_t array, tag pa");
    record.Impl().AddTag("sf", Tag{std::vector<uint16_t>{1}});
    EXPECT_EQ(ErrorOf<std::runtime_error>(
                  [&] { record.StartFrame(NATIVE, false, false, PulseBehavior::ALL); }),
              "[rellix] BAM record ERROR: tag data are not a uint32_t array, tag sf");
    // Absent pulse tags give empty results, not errors.
    EXPECT_TRUE(record.PulseExclusion(NATIVE, false, false, PulseBehavior::ALL).empty());
    EXPECT_TRUE(record.PdFrames(NATIVE, false, false, PulseBehavior::ALL).empty());
}

TEST(BamRecordFeaturesTest, GettersNeverReadPastTheData)
{
    // The 8= CIGAR claims eight query bases against five stored ones, and 'dq' holds three values
    // against five bases. The shaped getters must report each mismatch with both counts instead of
    // reading beyond the data.
    BamRecord record = MappedRecord("ACGTA", "8=", false);
    record.DeletionQV(Data::QualityValues::FromFastq("!!!"));
    EXPECT_NE(ErrorOf<std::runtime_error>([&] {
                  record.Sequence(GENOMIC, true, false);
              }).find("CIGAR covers 8 query bases, but the sequence holds 5 values"),
              std::string::npos);
    EXPECT_NE(ErrorOf<std::runtime_error>([&] {
                  record.DeletionQV(GENOMIC, false, true);
              }).find("tag dq holds 3 values"),
              std::string::npos);
    // Unshaped data need no CIGAR walk.
    EXPECT_EQ(record.Sequence(NATIVE, false, false), "ACGTA");
}

TEST(BamRecordFeaturesTest, AlignedSpan)
{
    struct Case {
        std::string name;
        std::string cigar;
        size_t length;
        bool reverse;
        Data::Position start;
        Data::Position end;
    };
    // The name gives query bounds 100 and 200. Forward 10S85=5S gives 100+10=110 and 200-5=195; on
    // the reverse strand the clips swap ends, giving 100+5=105 and 200-10=190.
    const std::vector<Case> cases{
        {"m/1/100_200", "10S85=5S", 100, false, 110, 195},
        {"m/1/100_200", "10S85=5S", 100, true, 105, 190},
        {"m/1/ccs", "3H50=", 50, false, 0, 50},
        {"m/1/100_200", "10S5H80=5S", 100, false, -1, -1},
        {"m/1/100_200", "100S", 100, false, 200, 200},
        // Clips one base longer than the read stop the walk.
        {"m/1/100_200", "101S", 100, false, -1, -1},
        {"m/1/100_200", "101S", 100, true, -1, -1},
    };
    // The CCS-named record expects 0 to 50, the bases it holds, and its hard clip does not shift
    // that span. A hard clip between a soft clip and the matches gives -1 for both ends. 100S
    // clips the whole read, so both ends land on 100+100=200.
    for (const Case& c : cases) {
        const BamRecord record =
            MappedRecord(std::string(c.length, 'A'), c.cigar, c.reverse, c.name);
        EXPECT_EQ(record.AlignedStart(), c.start) << c.cigar << c.reverse;
        EXPECT_EQ(record.AlignedEnd(), c.end) << c.cigar << c.reverse;
    }

    BamRecord unmapped;
    // An unmapped record has no aligned span, shown as -1 for both ends.
    EXPECT_EQ(unmapped.AlignedStart(), -1);
    EXPECT_EQ(unmapped.AlignedEnd(), -1);

    BamRecord record = MappedRecord(std::string(100, 'A'), "10S85=5S", false);
    // The first AlignedStart call computes 100+10=110 and caches it.
    record.QueryStart(100).QueryEnd(200);
    ASSERT_EQ(record.AlignedStart(), 110);
    // Changing the query start afterwards does not move the cached value; only
    // ResetCachedPositions makes it recompute, giving 0+10=10.
    record.QueryStart(0);
    EXPECT_EQ(record.AlignedStart(), 110);
    record.ResetCachedPositions();
    EXPECT_EQ(record.AlignedStart(), 10);
}

TEST(BamRecordFeaturesTest, AlignedSpanBeyond32BitsIsTheRecordsRangeError)
{
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t qs;
        int32_t qe;
        bool reverse;
        int64_t start;  // qs plus the clip before the alignment
        int64_t end;    // qe less the clip after it
    };
    // 5S90=5S over 100 bases: the clips move each end of the span inward.
    const std::vector<Case> cases{
        {kMax, kMax, false, kMax + 5, kMax - 5},
        {kMax - 5, kMax, false, kMax, kMax - 5},
        {kMin, kMin + 3, true, kMin + 5, kMin - 2},
        {kMin, kMin + 5, true, kMin + 5, kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.qs) + " " + std::to_string(c.qe));
        // 5S90=5S is symmetric, so the strand does not change which clip applies: start is qs+5
        // and end is qe-5. The expected values are 64-bit so that kMax+5 and kMin-2 can be
        // written.
        BamRecord record = MappedRecord(std::string(100, 'A'), "5S90=5S", c.reverse);
        // The int32 tags override the name's bounds and can hold the int32 extremes directly.
        record.Impl().AddTag("qs", Tag{c.qs});
        record.Impl().AddTag("qe", Tag{c.qe});
        for (const bool end : {false, true}) {
            const auto get = [&] { return end ? record.AlignedEnd() : record.AlignedStart(); };
            const int64_t expected = end ? c.end : c.start;
            // Asked twice: the second answer comes from the cache.
            for (int pass = 0; pass < 2; ++pass) {
                // A value inside int32 must come back as is, while one outside must throw
                // std::out_of_range naming the exact value and the record's name, on both the
                // first call and the cached second one.
                if (expected >= kMin && expected <= kMax) {
                    EXPECT_EQ(get(), expected);
                    continue;
                }
                EXPECT_EQ(ErrorOf<std::out_of_range>(get),
                          std::string{"[rellix] BAM record ERROR: aligned "} +
                              (end ? "end " : "start ") + std::to_string(expected) +
                              " of record 'movie/1/100_200' does not fit in signed 32 bits");
            }
        }
    }
}

}  // namespace
}  // namespace BAM
}  // namespace Nuvora
