/*
 * Tests MappedRead: template ends derived from CIGARs, aligned query bounds, refusal of unknown
 * placement, feature views on both strands, guards on feature length, mismatch counts, the printed
 * form and the two clipping paths. Placed maps reads at template start 100, so expected template
 * values are 100 plus reference lengths. FeatureRead gives each feature distinct values so that
 * reversing and gapping show in the results.
 */
#include "data/MappedRead.h"

#include <gtest/gtest.h>

#include <sstream>

#include "data/Complement.h"

using namespace Nuvora::Data;

namespace {

const SNR kSnr(1, 2, 3, 4);
constexpr auto NATIVE = Orientation::NATIVE;
constexpr auto GENOMIC = Orientation::GENOMIC;

// Every base gets quality 30, and the query span is [queryStart, queryStart + length).
Read PlainRead(const std::string& seq, Position queryStart = 0)
{
    return Read("m/1/ccs", seq, QualityValues(std::vector<uint8_t>(seq.size(), 30)), kSnr,
                queryStart, queryStart + static_cast<Position>(seq.size()));
}

// Uses the constructor that sums the template end from the CIGAR, with map quality 60.
MappedRead Placed(Read read, Strand strand, const char* cigar, Position templateStart = 100)
{
    return MappedRead(std::move(read), strand, templateStart, Cigar(cigar), 60);
}

// "ACGTAC" with distinct qualities, pulse widths and IPD values.
Read FeatureRead()
{
    // Pulse widths 1..6 and IPD values 7..12 sit base for base beside qualities 10..15.
    return Read("m/1/0_6", "ACGTAC", QualityValues({10, 11, 12, 13, 14, 15}), kSnr, 0, 6,
                Frames{1, 2, 3, 4, 5, 6}, Frames{7, 8, 9, 10, 11, 12});
}

std::string RevComp(std::string seq)
{
    ReverseComplementIupac(seq);
    return seq;
}

// Catches any std::exception, so both runtime_error and out_of_range messages can be compared.
template <typename F>
std::string ErrorOf(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(MappedReadTest, TemplateEndFromTheCigar)
{
    // Only '=', 'D' and 'X' consume reference: 100 + 10 + 2 + 3 = 115.
    EXPECT_EQ(Placed(PlainRead("A"), Strand::FORWARD, "5S10=2D3X4I").TemplateEnd, 115);
    EXPECT_EQ(Placed(PlainRead("A"), Strand::FORWARD, "").TemplateEnd, -1);
    // 'N' consumes reference and 'H' does not: 100 + 2 + 4 = 106.
    EXPECT_EQ(Placed(PlainRead("A"), Strand::FORWARD, "3H2N4=").TemplateEnd, 106);
    // Padding is not accepted when the end is derived from the CIGAR.
    EXPECT_EQ(ErrorOf([] { Placed(PlainRead("A"), Strand::FORWARD, "2=1P2="); }),
              "[kuprel] mapped read ERROR: encountered unrecognized CIGAR operation");
}

TEST(MappedReadTest, AlignedStartAndEnd)
{
    const std::string seq30(30, 'A');
    // Forward: the leading soft clip moves the start to 5, and the trailing one moves the end from
    // 30 to 25.
    const MappedRead forward = Placed(PlainRead(seq30), Strand::FORWARD, "5S20=5S");
    EXPECT_EQ(forward.AlignedStart(), 5);
    EXPECT_EQ(forward.AlignedEnd(), 25);
    // Reverse: the trailing 8S moves the start to 8, and the leading 2S moves the end from 30 to
    // 28.
    const MappedRead reverse = Placed(PlainRead(seq30), Strand::REVERSE, "2S20=8S");
    EXPECT_EQ(reverse.AlignedStart(), 8);
    EXPECT_EQ(reverse.AlignedEnd(), 28);

    const std::string seq15(15, 'C');
    // With the query starting at 10, the leading hard clip sits inside the read, so the start is
    // -1.
    EXPECT_EQ(Placed(PlainRead(seq15, 10), Strand::FORWARD, "3H5S10=").AlignedStart(), -1);
    EXPECT_EQ(Placed(PlainRead(seq15, 0), Strand::FORWARD, "3H5S10=").AlignedStart(), 5);
    // Walking from the back meets "10=" first, so the end stays at the query end 15.
    EXPECT_EQ(Placed(PlainRead(seq15, 0), Strand::FORWARD, "3H5S10=").AlignedEnd(), 15);
}

TEST(MappedReadTest, UnknownPlacementIsRefused)
{
    const std::string prefix = "[kuprel] mapped read ERROR: ";
    const MappedRead unmapped(PlainRead("ACGT"));
    // PlainRead's query start is 0, so the strand check is what throws.
    EXPECT_EQ(ErrorOf([&] { unmapped.AlignedStart(); }), prefix + "contains unmapped strand");
    EXPECT_EQ(ErrorOf([&] { unmapped.AlignedEnd(); }), prefix + "contains unmapped strand");
    EXPECT_EQ(ErrorOf([&] { unmapped.ReferenceStart(); }),
              prefix + "contains unmapped template start position");
    EXPECT_EQ(ErrorOf([&] { unmapped.ReferenceEnd(); }),
              prefix + "contains unmapped template end position");

    // This Read constructor leaves the query span unknown, as the expected messages show.
    const Read ccs(ReadId("m/1/ccs"), "ACGT", Frames{1, 2, 3, 4}, std::nullopt, 0, 0.f, kSnr, "");
    const MappedRead noSpan = Placed(ccs, Strand::FORWARD, "4=");
    EXPECT_EQ(ErrorOf([&] { noSpan.AlignedStart(); }),
              prefix + "contains unmapped query start position");
    EXPECT_EQ(ErrorOf([&] { noSpan.AlignedEnd(); }),
              prefix + "contains unmapped query end position");
    // The template span is still known: 100 + 4 = 104.
    EXPECT_EQ(noSpan.ReferenceStart(), 100);
    EXPECT_EQ(noSpan.ReferenceEnd(), 104);
}

TEST(MappedReadTest, ForwardViews)
{
    // Forward "1S2=1D1I2=": gaps give A, CG, '-', T, AC. Excising the soft clip drops the leading
    // A.
    const MappedRead read = Placed(FeatureRead(), Strand::FORWARD, "1S2=1D1I2=");
    EXPECT_EQ(read.AlignedSequence(NATIVE, false, false), "ACGTAC");
    EXPECT_EQ(read.AlignedSequence(GENOMIC, false, false), "ACGTAC");
    EXPECT_EQ(read.AlignedSequence(GENOMIC, true, false), "ACG-TAC");
    EXPECT_EQ(read.AlignedSequence(GENOMIC, true, true), "CG-TAC");
    EXPECT_EQ(read.AlignedSequence(GENOMIC, false, true), "CGTAC");
    // Qualities take 0 at the deletion.
    EXPECT_EQ(read.AlignedQualities(GENOMIC, true, false),
              QualityValues({10, 11, 12, 0, 13, 14, 15}));
    // Pulse widths with the soft clip excised and a gap: 2, 3, 0, 4, 5, 6.
    EXPECT_EQ(read.AlignedPulseWidth(GENOMIC, true, true), Frames({2, 3, 0, 4, 5, 6}));
    // Without gapping, excision alone still goes through the CIGAR, and a forward read needs no
    // reversal.
    EXPECT_EQ(read.AlignedIPD(NATIVE, false, true), Frames({8, 9, 10, 11, 12}));
    // Padding is only accepted with an explicit template end, and it shows as '*'.
    EXPECT_EQ(MappedRead(PlainRead("AC"), Strand::FORWARD, 100, 102, Cigar("1=1P1="), 60)
                  .AlignedSequence(GENOMIC, true, false),
              "A*C");
}

TEST(MappedReadTest, ReverseViews)
{
    const MappedRead read = Placed(FeatureRead(), Strand::REVERSE, "1S2=1D1I2=");
    // Native without gaps or excision returns the stored sequence unchanged.
    EXPECT_EQ(read.AlignedSequence(NATIVE, false, false), "ACGTAC");
    EXPECT_EQ(read.AlignedSequence(GENOMIC, false, false), RevComp("ACGTAC"));
    const std::string genomic = read.AlignedSequence(GENOMIC, true, false);
    // Reverse-complementing "ACGTAC" gives "GTACGT", which is then gapped in CIGAR order.
    EXPECT_EQ(genomic, "GTA-CGT");
    EXPECT_EQ(read.AlignedSequence(NATIVE, true, false), RevComp(genomic));
    // Qualities are reversed, then gapped: 15, 14, 13, 0, 12, 11, 10.
    EXPECT_EQ(read.AlignedQualities(GENOMIC, true, false),
              QualityValues({15, 14, 13, 0, 12, 11, 10}));
    // Native with gaps reverses the gapped genomic view back, so the gap lands after the third
    // value.
    EXPECT_EQ(read.AlignedPulseWidth(NATIVE, true, false), Frames({1, 2, 3, 0, 4, 5, 6}));
    EXPECT_EQ(read.AlignedIPD(GENOMIC, false, false), Frames({12, 11, 10, 9, 8, 7}));
}

TEST(MappedReadTest, ViewsOfUnmappedReadsAreTheStoredFeatures)
{
    // An unmapped read returns its stored sequence even when gaps and excision are asked for.
    const MappedRead unmapped(FeatureRead());
    EXPECT_EQ(unmapped.AlignedSequence(GENOMIC, true, true), "ACGTAC");
    // An empty CIGAR does the same, even on the reverse strand.
    MappedRead noCigar = Placed(FeatureRead(), Strand::REVERSE, "");
    EXPECT_EQ(noCigar.AlignedSequence(GENOMIC, true, true), "ACGTAC");
}

TEST(MappedReadTest, ViewsNeverReadPastAFeature)
{
    // A read without pulse features: empty views, absent IPD, for every
    // combination of arguments.
    for (const Strand strand : {Strand::FORWARD, Strand::REVERSE}) {
        // PlainRead has no pulse widths and no IPD. Empty features return early and never reach
        // the length check.
        const MappedRead read = Placed(PlainRead("ACGTAC"), strand, "1S2=1D1I2=");
        for (const Orientation o : {NATIVE, GENOMIC}) {
            for (const bool aligned : {false, true}) {
                for (const bool excise : {false, true}) {
                    EXPECT_TRUE(read.AlignedPulseWidth(o, aligned, excise).empty());
                    EXPECT_FALSE(read.AlignedIPD(o, aligned, excise));
                    // There is one quality per base, so both views always have equal lengths.
                    EXPECT_EQ(read.AlignedQualities(o, aligned, excise).size(),
                              read.AlignedSequence(o, aligned, excise).size());
                }
            }
        }
    }
    // A CIGAR that needs more values than a feature holds is refused.
    Read shortPw = FeatureRead();
    // With four pulse widths, "6=" needs two more than exist.
    shortPw.PulseWidth.resize(4);
    const MappedRead read = Placed(shortPw, Strand::FORWARD, "6=");
    EXPECT_EQ(read.AlignedSequence(GENOMIC, true, false), "ACGTAC");
    EXPECT_THROW(read.AlignedPulseWidth(GENOMIC, true, false), std::out_of_range);
    // "2S2=" needs four bases but the read has three. Excision alone is enough to make the view
    // check the CIGAR.
    EXPECT_THROW(
        Placed(PlainRead("ACG"), Strand::FORWARD, "2S2=").AlignedSequence(GENOMIC, false, true),
        std::out_of_range);
}

TEST(MappedReadTest, NumMismatches)
{
    // 2 + 4 = 6. Insertions and matches are not counted.
    EXPECT_EQ(Placed(PlainRead("A"), Strand::FORWARD, "3=2X1I4X").NumMismatches(), 6u);
}

TEST(MappedReadTest, PrintedForm)
{
    std::ostringstream os;
    // A read built without placement prints RefId -1, UNMAPPED, spans -1 and an empty CIGAR.
    os << MappedRead(Read("m/1/0_2", "AC", QualityValues::FromFastq("!!"), kSnr));
    EXPECT_EQ(os.str(),
              "MappedRead(Read(Id=m/1/0_2, Seq=AC, PulseWidth=Frames(), "
              "Qualities=QualityValues(Fastq=!!), IPD=None, QueryStart=0, QueryEnd=2, Flags=0, "
              "ReadAccuracy=0, SignalToNoise=SNR(A=1, C=2, G=3, T=4), Model=, FullLength=false), "
              "RefId=-1, Strand=UNMAPPED, TemplateStart=-1, TemplateEnd=-1, PinStart=false, "
              "PinEnd=false, Cigar=Cigar(), MapQuality=0)");

    // This constructor sets the pin flags and the template span and leaves the CIGAR empty.
    MappedRead pinned(PlainRead("AC"), Strand::REVERSE, 5, 7, true, false);
    pinned.RefId = 3;
    std::ostringstream reverse;
    reverse << pinned;
    EXPECT_NE(reverse.str().find("RefId=3, Strand=REVERSE, TemplateStart=5, TemplateEnd=7, "
                                 "PinStart=true, PinEnd=false"),
              std::string::npos);

    // 7 is outside the strand enumeration, so printing throws.
    pinned.Strand = static_cast<Strand>(7);
    std::ostringstream bad;
    EXPECT_EQ(ErrorOf([&] { bad << pinned; }),
              "[kuprel] mapped read ERROR: encountered unrecognized strand");
}

TEST(MappedReadTest, ClipToQueryWindow)
{
    // The read starts with empty qualities and features, and its bases are replaced afterwards.
    Read read("m/1/0_20", std::string(20, 'A'), {}, kSnr, 0, 20, {}, {});
    read.Seq = "CCAAAAAAAAAAGGGTTTTT";
    MappedRead forward = Placed(read, Strand::FORWARD, "2S10=3I5=");
    // Query [4, 17) drops the 2S and the first two '=' bases, so the template start moves from 100
    // to 102 and the CIGAR becomes 8=3I2=. The end is 102 + 10 = 112.
    forward.Clip(4, 17);
    EXPECT_EQ(forward.Seq, "AAAAAAAAGGGTT");
    EXPECT_EQ(forward.QueryStart, 4);
    EXPECT_EQ(forward.QueryEnd, 17);
    EXPECT_EQ(forward.TemplateStart, 102);
    EXPECT_EQ(forward.TemplateEnd, 112);
    EXPECT_EQ(forward.Cigar.ToStdString(), "8=3I2=");
    EXPECT_TRUE(forward.PulseWidth.empty());
    // IPD stays present, just empty.
    EXPECT_TRUE(forward.IPD->empty());

    MappedRead reverse = Placed(PlainRead("ACGTACGTAC"), Strand::REVERSE, "10=");
    // On the reverse strand, native query positions 8 and 9 lie at the reference start, so it is
    // the template start that moves to 102.
    reverse.Clip(0, 8);
    EXPECT_EQ(reverse.Seq, "ACGTACGT");
    EXPECT_EQ(reverse.TemplateStart, 102);
    EXPECT_EQ(reverse.TemplateEnd, 110);

    MappedRead refused = Placed(PlainRead("ACGTACGTAC"), Strand::FORWARD, "10=");
    // A window starting at -2 is refused with out_of_range, and because the CIGAR was copied, the
    // read is left whole.
    EXPECT_THROW(refused.Clip(-2, 5), std::out_of_range);
    EXPECT_EQ(refused.Cigar.ToStdString(), "10=");
    EXPECT_EQ(refused.Seq, "ACGTACGTAC");
}

TEST(MappedReadTest, ClipToReferenceWindow)
{
    const Read read("m/1/0_20", "GGGACGTACGTACTTACGTA", QualityValues(std::vector<uint8_t>(20, 9)),
                    kSnr, 0, 20, Frames(20, 1), Frames(20, 2));
    // "3S10=2I5=" spans reference [100, 115). Reference 104 maps to query 3 + 4 = 7 and reference
    // 112 to query 17, which keeps bases [7, 17) and gives CIGAR 6=2I2=.
    MappedRead clipped = Placed(read, Strand::FORWARD, "3S10=2I5=");
    clipped.ClipToReference(104, 112, false);
    EXPECT_EQ(clipped.Seq, "ACGTACTTAC");
    EXPECT_EQ(clipped.Qualities.size(), 10u);
    EXPECT_EQ(clipped.IPD->size(), 10u);
    EXPECT_EQ(clipped.QueryStart, 7);
    EXPECT_EQ(clipped.QueryEnd, 17);
    EXPECT_EQ(clipped.TemplateStart, 104);
    EXPECT_EQ(clipped.TemplateEnd, 112);
    EXPECT_EQ(clipped.Cigar.ToStdString(), "6=2I2=");

    MappedRead covered = Placed(read, Strand::FORWARD, "3S10=2I5=");
    // [50, 200) covers [100, 115), so nothing changes.
    covered.ClipToReference(50, 200, true);
    EXPECT_EQ(covered.Cigar.ToStdString(), "3S10=2I5=");
    EXPECT_EQ(covered.Seq, read.Seq);

    MappedRead beside = Placed(read, Strand::FORWARD, "3S10=2I5=");
    // The window starts exactly at TemplateEnd 115, so the read shares no reference position with
    // it and is emptied.
    beside.ClipToReference(115, 300, false);
    EXPECT_TRUE(beside.Seq.empty());
    EXPECT_TRUE(beside.Qualities.empty());
    EXPECT_TRUE(beside.PulseWidth.empty());
    ASSERT_TRUE(beside.IPD);
    EXPECT_TRUE(beside.IPD->empty());
    EXPECT_TRUE(beside.Cigar.empty());
    EXPECT_EQ(beside.QueryStart, -1);
    EXPECT_EQ(beside.TemplateEnd, -1);
    EXPECT_EQ(beside.MapQuality, 255);
    // The CIGAR is now empty, so the view is the stored, now empty, sequence.
    EXPECT_TRUE(beside.AlignedSequence(GENOMIC, true, true).empty());
}
