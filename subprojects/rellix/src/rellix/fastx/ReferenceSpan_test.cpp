/*
 * Tests ReferenceSubsequence of both indexed readers on one 69-base reference stored as FASTA and
 * as FASTQ. The records are built in memory and, when samtools is installed, are also read back
 * from a BAM that samtools wrote. The checks cover gap placement for each kind of CIGAR operation
 * and the qualities of gap columns. They also cover native orientation for reverse-strand records
 * and agreement with samtools faidx and with each record's own aligned read.
 */
#include <gtest/gtest.h>

#include <htslib/sam.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "rellix/fastx/FaiIndex.h"
#include "rellix/fastx/IndexedFastaReader.h"
#include "rellix/fastx/IndexedFastqReader.h"
#include "rellix/record/BamRecord.h"
#include "rellix/testing/Fixtures.h"
#include "rellix/testing/HtslibTestFiles.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;
using Nuvora::Data::Orientation;

namespace {

const std::string kReference =
    "GATTACAGGCTTCAAGTCCGATAGCTTACGGATCCATGCAAGTTCGACTGAGCTAGCATCGGATTCAGT";

/// A mapped record on "chr" from 0-based `position`, stored in genomic order.
BamRecord Mapped(BamHeader header, int32_t position, const std::string& cigar,
                 const std::string& stored, bool reverse)
{
    BamRecord record{std::move(header)};
    record.Impl()
        .SetName("movie/1/0_" + std::to_string(stored.size()))
        .SetSequenceAndQualities(stored)
        .SetCigarData(cigar)
        .SetPosition(position)
        .SetReferenceId(0)
        .SetMapped(true)
        .SetReverseStrand(reverse);
    return record;
}

class ReferenceSpanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fasta = dir.Write("ref.fa", ">chr\n" + kReference + "\n");
        FaiIndex::Create(fasta);
        std::string qualities;
        // Qualities cycle from '5' to '=', none of them '!', so a quality of 0 in a fetched range
        // can only come from an inserted gap.
        for (size_t i = 0; i < kReference.size(); ++i) qualities += static_cast<char>('5' + i % 9);
        fastq = dir.Write("ref.fq", "@chr\n" + kReference + "\n+\n" + qualities + "\n");
        FaiIndex::Create(fastq);
        // The single @SQ line makes "chr" reference id 0, the id that Mapped sets, with the
        // reference's length.
        header =
            BamHeader{"@HD\tVN:1.6\n@SQ\tSN:chr\tLN:" + std::to_string(kReference.size()) + "\n"};
    }

    TempDirectory dir;
    std::string fasta;
    std::string fastq;
    BamHeader header;
};

std::string CaseKeepingReverseComplement(const std::string& text)
{
    std::string out;
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        const char c = *it;
        // Only upper-case A, C, G and T are turned; gaps and every other character pass through
        // unchanged, as the gapped expectations need.
        out += c == 'A' ? 'T' : c == 'C' ? 'G' : c == 'G' ? 'C' : c == 'T' ? 'A' : c;
    }
    return out;
}

}  // namespace

TEST_F(ReferenceSpanTest, GapsFollowTheCigar)
{
    // Reverse strand at 4 with 2S3=1I2=: five reference bases.
    const BamRecord record = Mapped(header, 4, "2S3=1I2=", "TTACATCA", true);
    // 3= and 2= consume five reference bases from position 4; the soft clip and the insertion
    // consume none.
    const std::string span = kReference.substr(4, 5);
    const IndexedFastaReader reader{fasta};
    // 2S gives two leading gaps, and 1I gives one gap after the three matched bases.
    const std::string gapped = "--" + span.substr(0, 3) + "-" + span.substr(3);
    EXPECT_EQ(reader.ReferenceSubsequence(record, Orientation::GENOMIC, true, false), gapped);
    // Native order reverses the whole gapped text, so the insertion's gap ends up after the first
    // two complemented bases and the clip gaps at the end.
    EXPECT_EQ(reader.ReferenceSubsequence(record, Orientation::NATIVE, true, false),
              CaseKeepingReverseComplement(gapped));
    EXPECT_EQ(reader.ReferenceSubsequence(record, Orientation::GENOMIC, false, false), span);
    // Excising soft clips drops only the two leading gaps; the insertion's gap stays.
    EXPECT_EQ(reader.ReferenceSubsequence(record, Orientation::GENOMIC, true, true),
              span.substr(0, 3) + "-" + span.substr(3));

    IndexedFastqReader fastqReader{fastq};
    const FastqRange range =
        fastqReader.ReferenceSubsequence(record, Orientation::GENOMIC, true, false);
    EXPECT_EQ(range.first, gapped);
    ASSERT_EQ(range.second.size(), gapped.size());
    for (size_t i = 0; i < gapped.size(); ++i)
        EXPECT_EQ(range.second[i] == 0, gapped[i] == '-') << i;
    const FastqRange native =
        fastqReader.ReferenceSubsequence(record, Orientation::NATIVE, true, false);
    EXPECT_EQ(native.first, CaseKeepingReverseComplement(gapped));
    const std::string forwardText = range.second.Fastq();
    // Native qualities are the forward ones reversed, with no other change.
    EXPECT_EQ(native.second.Fastq(), std::string(forwardText.rbegin(), forwardText.rend()));

    // A record built from the header alone is asked for its span and must throw
    // std::runtime_error.
    BamRecord unmapped{header};
    EXPECT_THROW(reader.ReferenceSubsequence(unmapped, Orientation::GENOMIC, false, false),
                 std::runtime_error);
}

TEST_F(ReferenceSpanTest, ClipsAndInsertionsAloneSpanOneBaseAndPaddingIsStarred)
{
    const IndexedFastaReader reader{fasta};
    IndexedFastqReader fastqReader{fastq};
    // Ended as htslib ends them, records without a reference base still
    // cover the base at their position, as region queries find them.
    for (const std::string cigar : {"5S", "2S3I"}) {
        SCOPED_TRACE(cigar);
        const BamRecord record = Mapped(header, 10, cigar, "ACGTA", false);
        const std::string base = kReference.substr(10, 1);
        EXPECT_EQ(reader.ReferenceSubsequence(record, Orientation::GENOMIC, false, false), base);
        EXPECT_EQ(
            fastqReader.ReferenceSubsequence(record, Orientation::GENOMIC, false, false).first,
            base);
        // Both CIGARs put five query bases before the one reference base: 5S as five gaps at once,
        // 2S3I as two and then three.
        EXPECT_EQ(reader.ReferenceSubsequence(record, Orientation::GENOMIC, true, false),
                  "-----" + base);
    }

    // The two 2= operations cover four reference bases; 1P puts '*' at index 2 and 1I puts '-' at
    // index 3, each with quality 0, while index 4 holds the third reference base with its FASTQ
    // quality.
    const BamRecord padded = Mapped(header, 4, "2=1P1I2=", "ACGTA", false);
    const std::string span = kReference.substr(4, 4);
    const std::string gapped = span.substr(0, 2) + "*-" + span.substr(2);
    EXPECT_EQ(reader.ReferenceSubsequence(padded, Orientation::GENOMIC, true, false), gapped);
    const FastqRange range =
        fastqReader.ReferenceSubsequence(padded, Orientation::GENOMIC, true, false);
    EXPECT_EQ(range.first, gapped);
    ASSERT_EQ(range.second.size(), gapped.size());
    EXPECT_EQ(range.second[2], 0);
    EXPECT_EQ(range.second[3], 0);
    EXPECT_NE(range.second[4], 0);
}

/// Records made into BAM by samtools: every mapped record's reference span
/// equals what samtools faidx prints for it, and its aligned read, turned to
/// the reference by the mapped read, matches the reference at every '='.
TEST_F(ReferenceSpanTest, SamtoolsBamAgreesWithFaidx)
{
    // std::system returns nonzero when the command cannot run or fails, and the test is then
    // skipped instead of failed.
    if (std::system("samtools --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "samtools not available";

    struct Alignment {
        std::string name;
        int flag;
        int32_t position;  // 0-based
        std::string cigar;
    };
    // Flag 16 marks the reverse strand and flag 4 an unmapped read; the unmapped record has
    // position -1 and CIGAR "*".
    const std::vector<Alignment> alignments{
        {"movie/1/0_20", 0, 3, "2S10=1X5=2S"}, {"movie/2/0_19", 16, 10, "3S6=2I4=1D4="},
        {"movie/3/0_12", 16, 30, "12="},       {"movie/4/0_17", 0, 40, "4=1X3=2D5=3I2="},
        {"movie/5/0_10", 4, -1, "*"},          {"movie/6/0_15", 16, 50, "1X8=1X3=2S"},
    };
    // Read bases in genomic order: the reference at '=', its complement at
    // 'X', 'T' for clipped and inserted bases.
    std::ostringstream sam;
    sam << "@HD\tVN:1.6\n@SQ\tSN:chr\tLN:" << kReference.size() << "\n";
    for (const Alignment& a : alignments) {
        std::string bases;
        if (a.cigar == "*") {
            bases = "ACGTACGTAC";
        } else {
            // `ref` walks the reference from the 0-based position: '=' copies its base, 'X' copies
            // its complement, which never equals it, 'D' skips it, and each other operation (S, I)
            // adds a 'T' without moving.
            size_t ref = a.position;
            for (const Nuvora::Data::CigarOperation& op :
                 Nuvora::Data::Cigar::FromStdString(a.cigar)) {
                for (uint32_t i = 0; i < op.Length(); ++i) {
                    switch (op.Char()) {
                        case '=':
                            bases += kReference[ref++];
                            break;
                        case 'X':
                            bases +=
                                CaseKeepingReverseComplement(std::string(1, kReference[ref++]));
                            break;
                        case 'D':
                            ++ref;
                            break;
                        default:
                            bases += 'T';
                    }
                }
            }
        }
        // POS is written 1-based, so the unmapped record's -1 becomes 0.
        sam << a.name << '\t' << a.flag << "\t" << (a.cigar == "*" ? "*" : "chr") << '\t'
            << a.position + 1 << "\t60\t" << a.cigar << "\t*\t0\t0\t" << bases << '\t'
            << std::string(bases.size(), '5') << "\tcx:i:3\tsn:B:f,5,6,7,8\trq:f:0.99\n";
    }
    const std::string samFile = dir.Write("in.sam", sam.str());
    const std::string bamFile = dir.File("in.bam");
    // Going through samtools yields records as samtools encodes them, not as BamRecord's setters
    // build them.
    RunCommand("samtools view -b -o '" + bamFile + "' '" + samFile + "'");

    const IndexedFastaReader reader{fasta};
    const SamFilePtr in{sam_open(bamFile.c_str(), "r")};
    ASSERT_TRUE(in);
    const SamHeaderPtr rawHeader{sam_hdr_read(in.get())};
    ASSERT_TRUE(rawHeader);
    const BamHeader bamHeader{std::string{sam_hdr_str(rawHeader.get())}};
    // One raw record is refilled by each sam_read1 and destroyed after the loop.
    bam1_t* raw = bam_init1();
    int mappedCount = 0;
    while (sam_read1(in.get(), rawHeader.get(), raw) >= 0) {
        BamRecord record{bamHeader};
        record.Impl() = RawBamRecord{raw};
        if (!record.IsMapped()) continue;
        ++mappedCount;
        SCOPED_TRACE(record.FullName());
        // faidx regions are 1-based and inclusive, so a 0-based half-open span [s, e) is asked for
        // as s+1 to e; movie/3 at 30 with 12= becomes chr:31-42.
        const std::string region = "chr:" + std::to_string(record.ReferenceStart() + 1) + "-" +
                                   std::to_string(record.ReferenceEnd());
        const std::string out = dir.File("faidx.out");
        RunCommand("samtools faidx '" + fasta + "' '" + region + "' > '" + out + "'");
        std::string expected;
        const std::string text = ReadFile(out);
        // Drops faidx's ">" line and joins its wrapped sequence lines.
        for (char c : text.substr(text.find('\n') + 1))
            if (c != '\n') expected += c;
        EXPECT_EQ(reader.ReferenceSubsequence(record, Orientation::GENOMIC, false, false),
                  expected);

        // Storage order: the mapped read of a reverse-strand record, turned
        // to the reference, lines up with it column by column.
        const Nuvora::Data::MappedRead mapped = record.ToMappedRead("model", 0, false, false);
        const std::string aligned = mapped.AlignedSequence(Orientation::GENOMIC, true, true);
        const std::string gappedReference =
            reader.ReferenceSubsequence(record, Orientation::GENOMIC, true, true);
        ASSERT_EQ(aligned.size(), gappedReference.size());
        size_t column = 0;
        for (const Nuvora::Data::CigarOperation& op : record.CigarData()) {
            // Soft clips have no column in either string once excised, so the column counter skips
            // them.
            if (op.Char() == 'S') continue;
            for (uint32_t i = 0; i < op.Length(); ++i, ++column) {
                const char kind = op.Char();
                // At '=' the read base equals the reference; at 'X' it was written as the
                // complement and so differs; a deletion's column has '-' in the read, an
                // insertion's has '-' in the reference.
                if (kind == '=' || kind == 'X')
                    EXPECT_EQ(aligned[column] == gappedReference[column], kind == '=');
                else
                    EXPECT_EQ(kind == 'D' ? aligned[column] : gappedReference[column], '-');
            }
        }
        // The aligned read built through the mapped read must equal the record's own Sequence
        // under the same arguments.
        EXPECT_EQ(aligned, record.Sequence(Orientation::GENOMIC, true, true));
    }
    bam_destroy1(raw);
    // Of the six alignments only movie/5 is unmapped, so five are checked.
    EXPECT_EQ(mappedCount, 5);
}
