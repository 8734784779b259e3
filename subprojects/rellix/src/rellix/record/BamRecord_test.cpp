/*
 * Exercises BamRecord's core fields, CIGAR access and counts, 32-bit range checks, copy and move
 * behavior and header sharing. The first tests build records through Impl() setters over a
 * two-sequence header. The rest read every record of the htslib-test files and compare the results
 * with samtools output and with htslib's own functions, skipping when the files or samtools are
 * absent. Records read from a file are filled by sam_read1 straight into the raw record, so the
 * tag map and cached positions must be refreshed before any getter runs. One test sets the global
 * longCigarSupported and restores it on scope exit; another disables the match check only in a
 * child process.
 */
#include "rellix/record/BamRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "data/CigarOperation.h"
#include "rellix/files/StringUtilities.h"
#include "rellix/record/BamAuxCodec.h"
#include "rellix/record/LongCigarSupport.h"
#include "rellix/testing/Fixtures.h"
#include "rellix/testing/HtslibTestFiles.h"
#include "rellix/testing/TempDirectory.h"

namespace Nuvora {
namespace BAM {
namespace {

using testing::ErrorOf;

/// A header with two sequences.
BamHeader TwoSequenceHeader()
{
    // Reference ids follow @SQ order: chrA is 0 (length 1000) and chrB is 1 (length 500), so id 2
    // lies past the end.
    return BamHeader{"@HD\tVN:1.6\tSO:unknown\n@SQ\tSN:chrA\tLN:1000\n@SQ\tSN:chrB\tLN:500\n"};
}

/// A record mapped to `referenceId` at `position` with the CIGAR.
BamRecord MappedRecord(const std::string& cigar, int32_t position = 100, int32_t referenceId = 1)
{
    // The record holds this header, so MappedRecord's default referenceId 1 names chrB.
    BamRecord record{TwoSequenceHeader()};
    record.Impl().SetName("m1/42/0_10").SetReferenceId(referenceId).SetPosition(position);
    record.Impl().SetMapped(true).SetMapQuality(60).SetCigarData(cigar);
    return record;
}

TEST(BamRecordTest, DefaultRecordIsUnmappedAndEmpty)
{
    const BamRecord record;
    EXPECT_FALSE(record.IsMapped());
    EXPECT_EQ(record.ReferenceId(), -1);
    EXPECT_EQ(record.ReferenceStart(), -1);
    EXPECT_EQ(record.ReferenceEnd(), 0);  // htslib's end of position -1
    EXPECT_EQ(record.MapQuality(), 255);
    EXPECT_EQ(record.FullName(), "");
    EXPECT_EQ(record.AlignedStrand(), Data::Strand::FORWARD);
    EXPECT_TRUE(record.CigarData().empty());
    EXPECT_EQ(record.NumMatchesAndMismatches(), (std::pair<size_t, size_t>{0, 0}));
    EXPECT_TRUE(record.Header().Empty());
    // A record whose unmapped flag is set throws runtime_error rather than answering with an empty
    // name.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.ReferenceName(); }),
              "[rellix] BAM record ERROR: unmapped record has no associated reference name");
}

TEST(BamRecordTest, CoreFieldsOfAMappedRecord)
{
    BamRecord record = MappedRecord("50=2D10=5I");
    EXPECT_TRUE(record.IsMapped());
    EXPECT_EQ(record.FullName(), "m1/42/0_10");
    EXPECT_EQ(record.ReferenceId(), 1);
    EXPECT_EQ(record.ReferenceStart(), 100);
    // Only = and D consume reference: 50 + 2 + 10 = 62 bases from start 100 give end 162, and the
    // 5I adds nothing.
    EXPECT_EQ(record.ReferenceEnd(), 162);
    EXPECT_EQ(record.ReferenceName(), "chrB");
    EXPECT_EQ(record.MapQuality(), 60);

    record.Impl().SetCigarData(Data::Cigar{});
    // With no CIGAR the end follows htslib's rule of start + 1, so start 100 gives 101.
    EXPECT_EQ(record.ReferenceEnd(), 101);

    record.Impl().SetReferenceId(2);
    // Id 2 is beyond the header's two sequences, so the name lookup throws out_of_range.
    EXPECT_THROW(record.ReferenceName(), std::out_of_range);

    // Strand follows flag 0x10 alone, also for an unmapped record, whose
    // CIGAR the end ignores.
    record.Impl().SetCigarData("50=").SetMapped(false).SetReverseStrand(true);
    EXPECT_EQ(record.AlignedStrand(), Data::Strand::REVERSE);
    EXPECT_EQ(record.ReferenceEnd(), 101);
}

TEST(BamRecordTest, ReferenceEndOfACigarCoveringNoReferenceBaseIsOnePastTheStart)
{
    // Each CIGAR holds only clips and insertions, none of which consumes reference, so every end
    // is start 10 plus one, the same as bam_endpos.
    for (const std::string cigar : {"5S", "2S3I", "3H2S", "4I"}) {
        BamRecord record = MappedRecord(cigar, 10);
        record.Impl().SetSequenceAndQualities("ACGTA");
        EXPECT_EQ(record.ReferenceEnd(), 11) << cigar;
        EXPECT_EQ(record.ReferenceEnd(), bam_endpos(record.Impl().RawData())) << cigar;
    }
}

TEST(BamRecordTest, PositionsBeyond32BitsAreRefusedNotWrapped)
{
    BamRecord record = MappedRecord("10=");
    record.Impl().SetName("far");
    // core.pos is htslib's 64-bit position, so writing it directly stores a value no int32 setter
    // could.
    record.Impl().RawData()->core.pos = 10000000001;
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { record.ReferenceStart(); }),
              "[rellix] BAM record ERROR: position 10000000001 of record 'far' does not fit in "
              "signed 32 bits");
    // The end starts from the same out-of-range position and is refused as well.
    EXPECT_THROW(record.ReferenceEnd(), std::out_of_range);

    // The end alone can pass the limit.
    record.Impl().RawData()->core.pos = std::numeric_limits<int32_t>::max() - 5;
    // The start fits, but the 10= span does not: 2147483642 + 10 = 2147483652, above the int32
    // maximum of 2147483647.
    EXPECT_EQ(record.ReferenceStart(), std::numeric_limits<int32_t>::max() - 5);
    EXPECT_EQ(ErrorOf<std::out_of_range>([&] { record.ReferenceEnd(); }),
              "[rellix] BAM record ERROR: reference end 2147483652 of record 'far' does not fit "
              "in signed 32 bits");

    // Mate position and insert size are checked like the position: -3000000000 is below the int32
    // minimum and 4000000000 is above the maximum.
    record.Impl().RawData()->core.mpos = -3000000000;
    record.Impl().RawData()->core.isize = 4000000000;
    EXPECT_THROW(record.Impl().MatePosition(), std::out_of_range);
    EXPECT_THROW(record.Impl().InsertSize(), std::out_of_range);
}

TEST(BamRecordTest, CigarAccessAndCounts)
{
    const BamRecord clipped = MappedRecord("5H10S100=3X2S");
    EXPECT_EQ(clipped.CigarData().ToStdString(), "5H10S100=3X2S");
    // Passing true drops the hard and soft clips and keeps only the aligned operations.
    EXPECT_EQ(clipped.CigarData(true).ToStdString(), "100=3X");
    // Only = counts as a match and only X as a mismatch; clips count for neither.
    EXPECT_EQ(clipped.NumMatchesAndMismatches(), (std::pair<size_t, size_t>{100, 3}));
    EXPECT_EQ(clipped.NumMatches(), 100u);
    EXPECT_EQ(clipped.NumMismatches(), 3u);

    const BamRecord gapped = MappedRecord("10=2D5=1D4I3=2I");
    EXPECT_EQ(gapped.NumDeletedBases(), 3u);
    EXPECT_EQ(gapped.NumInsertedBases(), 6u);
}

TEST(BamRecordTest, CountsReadTheStoredCigarNotTheLongCigarTag)
{
    // The destructor puts the global flag back, so later tests see the startup value even if this
    // test returns early.
    struct Restore {
        bool saved = longCigarSupported;
        ~Restore() { longCigarSupported = saved; }
    } restore;
    // Forces the CG-tag path whatever the linked htslib supports.
    longCigarSupported = false;
    Data::Cigar cigar;
    // 40000 pairs of 2= and 1X make 80000 operations, above the 65535 limit, spanning 40000 × 3 =
    // 120000 reference bases and 120000 query bases.
    for (int i = 0; i < 40000; ++i) {
        cigar.emplace_back(Data::CigarOperationType::SEQUENCE_MATCH, 2);
        cigar.emplace_back(Data::CigarOperationType::SEQUENCE_MISMATCH, 1);
    }
    BamRecord record = MappedRecord("1=");
    // The sequence is set before the CIGAR because the placeholder's soft clip takes its length
    // from the stored sequence length, and CigarData recognizes the placeholder only when the two
    // agree.
    record.Impl().SetSequenceAndQualities(std::string(120000, 'A'));
    record.Impl().SetCigarData(cigar);

    // CigarData reads all 80000 operations back from the CG tag.
    EXPECT_EQ(record.CigarData().size(), 80000u);
    // The stored placeholder is 120000S120000N, which holds no = or X, so both counts are zero.
    EXPECT_EQ(record.NumMatchesAndMismatches(), (std::pair<size_t, size_t>{0, 0}));
    // The placeholder skips over the whole reference span.
    EXPECT_EQ(record.ReferenceEnd(), 100 + 120000);
}

TEST(BamRecordTest, CigarBeyondTheRecordDataIsAnError)
{
    BamRecord record = MappedRecord("10=");
    // 1000 operations need 4000 CIGAR bytes, far past the end of the record data, so every
    // accessor that lays out the data block throws.
    record.Impl().RawData()->core.n_cigar = 1000;
    const std::string error =
        "[rellix] BAM record ERROR: record data is shorter than its name, CIGAR, sequence and "
        "qualities";
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.NumMatches(); }), error);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.ReferenceEnd(); }), error);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { record.CigarData(); }), error);
}

TEST(BamRecordTest, CopiesShareTheHeaderAndDuplicateTheRawRecord)
{
    BamRecord original = MappedRecord("10=");
    BamRecord copy{original};
    // Renaming the copy leaves the original's name untouched, because the raw record is
    // duplicated.
    copy.Impl().SetName("other");
    EXPECT_EQ(original.FullName(), "m1/42/0_10");

    // A read group added through the copy shows up in the original, because the header is shared
    // rather than copied.
    copy.Header().AddReadGroup(ReadGroupRecord{"rg1"});
    EXPECT_TRUE(original.Header().HasReadGroup("rg1"));

    BamRecord assigned;
    assigned = original;
    EXPECT_EQ(assigned.FullName(), "m1/42/0_10");
    EXPECT_TRUE(assigned.Header().HasReadGroup("rg1"));

    // Self-assignment written through *& must leave the record intact.
    assigned = *&assigned;
    EXPECT_EQ(assigned.ReferenceEnd(), 110);

    BamRecord moved{std::move(copy)};
    EXPECT_EQ(moved.FullName(), "other");
    EXPECT_TRUE(moved.Header().HasReadGroup("rg1"));
    BamRecord moveAssigned;
    moveAssigned = std::move(moved);
    EXPECT_EQ(moveAssigned.FullName(), "other");
    // The move-assigned record still resolves id 1 to chrB through the shared header.
    EXPECT_EQ(moveAssigned.ReferenceName(), "chrB");
}

TEST(BamRecordTest, RecordFromARawRecordGetsItsOwnHeader)
{
    RawBamRecord raw;
    raw.SetName("raw/1/0_5");
    BamHeader shared = TwoSequenceHeader();
    // A record built from a raw record alone gets a fresh empty header, not `shared`.
    const BamRecord record{std::move(raw)};
    EXPECT_EQ(record.FullName(), "raw/1/0_5");
    EXPECT_TRUE(record.Header().Empty());

    const BamRecord withHeader{shared};
    // The comment added after construction is visible through the record, so BamRecord{shared}
    // shares the header rather than copying it.
    shared.AddComment("seen by the record");
    EXPECT_EQ(withHeader.Header().Comments().size(), 1u);
}

/// The summed lengths of the operations of a samtools CIGAR text whose
/// characters are among `ops` ("*" gives 0).
int64_t OperationSum(const std::string& cigar, const std::string& ops)
{
    // Example: "10=2D5=1D" with ops "D" adds 2 and 1 for a sum of 3, and "*" holds no digits, so
    // it adds nothing.
    int64_t sum = 0;
    int64_t length = 0;
    for (const char c : cigar) {
        if (c >= '0' && c <= '9') {
            length = length * 10 + (c - '0');
            continue;
        }
        // Every operation character resets the running length, whether or not its length is
        // counted.
        if (ops.find(c) != std::string::npos) sum += length;
        length = 0;
    }
    return sum;
}

/// Every record of a BAM file, read as the BAM reader does: straight into the
/// raw record, under the file's header.
std::vector<BamRecord> ReadRecords(const std::string& filename)
{
    const testing::SamFilePtr file{sam_open(filename.c_str(), "r")};
    if (!file) throw std::runtime_error{"cannot open " + filename};
    const testing::SamHeaderPtr header{sam_hdr_read(file.get())};
    const BamHeader bamHeader = FromHtslibHeader(header.get());
    std::vector<BamRecord> records;
    // One record is reused for every read; push_back copies it, so each element gets its own raw
    // data while sharing bamHeader.
    for (BamRecord record{bamHeader};
         sam_read1(file.get(), header.get(), record.Impl().RawData()) >= 0;) {
        // sam_read1 rewrote the raw data behind the record, so tag offsets and cached positions
        // are refreshed before the copy is taken.
        record.Impl().UpdateTagMap();
        record.ResetCachedPositions();
        records.push_back(record);
    }
    return records;
}

TEST(BamRecordHtslibTest, CoreFieldsOfHtslibTestBamsAgreeWithSamtools)
{
    if (!testing::HaveHtslibTestFiles()) GTEST_SKIP() << "htslib-test not installed";
    if (!testing::HaveCommand("samtools")) GTEST_SKIP() << "samtools not installed";

    const testing::TempDirectory dir;
    for (const std::string& file : testing::HtslibTestBams()) {
        SCOPED_TRACE(file);
        const std::string printed = dir.File("view.sam");
        // samtools view prints one SAM line per record in file order and leaves out the header, so
        // line n matches records[n].
        testing::RunCommand("samtools view '" + file + "' > '" + printed + "'");
        std::ifstream in{printed};
        const std::vector<BamRecord> records = ReadRecords(file);
        size_t n = 0;
        for (std::string line; std::getline(in, line); ++n) {
            // Asserted before indexing, so a longer samtools output stops this file instead of
            // reading past the vector.
            ASSERT_LT(n, records.size());
            const BamRecord& record = records[n];
            const std::vector<std::string> f = Split(line, '\t');
            ASSERT_GE(f.size(), 11u);
            // The columns are QNAME, FLAG, RNAME, POS, MAPQ and CIGAR; flag bit 0x4 marks unmapped
            // and 0x10 reverse.
            const int flag = std::stoi(f[1]);
            EXPECT_EQ(record.FullName(), f[0]);
            EXPECT_EQ(record.IsMapped(), (flag & 0x4) == 0);
            EXPECT_EQ(record.AlignedStrand(),
                      (flag & 0x10) ? Data::Strand::REVERSE : Data::Strand::FORWARD);
            // SAM positions are 1-based and ReferenceStart is 0-based.
            EXPECT_EQ(record.ReferenceStart() + 1, std::stoi(f[3]));
            EXPECT_EQ(record.MapQuality(), std::stoi(f[4]));
            const std::string cigar = f[5] == "*" ? "" : f[5];
            // An unmapped record may still carry a reference, so names are compared only for
            // mapped records.
            if (f[2] == "*") {
                EXPECT_EQ(record.ReferenceId(), -1);
            } else if (record.IsMapped()) {
                EXPECT_EQ(record.ReferenceName(), f[2]);
            }
            EXPECT_EQ(record.NumDeletedBases(), OperationSum(cigar, "D"));
            EXPECT_EQ(record.NumInsertedBases(), OperationSum(cigar, "I"));
            // Our records refuse 'M'; the files of other tools use it.
            if (cigar.find('M') == std::string::npos)
                EXPECT_EQ(record.CigarData().ToStdString(), cigar);
            else
                EXPECT_THROW(record.CigarData(), std::runtime_error);
        }
        // Equal counts show that ReadRecords read no record that samtools did not print.
        EXPECT_EQ(n, records.size());
    }
}

TEST(BamRecordHtslibTest, TagsOfHtslibTestBamsAgreeWithHtslibsLookup)
{
    if (!testing::HaveHtslibTestFiles()) GTEST_SKIP() << "htslib-test not installed";
    if (!testing::HaveCommand("samtools")) GTEST_SKIP() << "samtools not installed";

    // Every field that samtools prints is in Tags(), a name present twice
    // twice; every name answers with the field bam_aux_get finds.
    const testing::TempDirectory dir;
    size_t fields = 0;
    for (const std::string& file : testing::HtslibTestBams()) {
        SCOPED_TRACE(file);
        const std::string printed = dir.File("view.sam");
        testing::RunCommand("samtools view '" + file + "' > '" + printed + "'");
        std::ifstream in{printed};
        for (const BamRecord& record : ReadRecords(file)) {
            std::string line;
            ASSERT_TRUE(std::getline(in, line));
            // Columns beyond the 11 mandatory ones are optional fields, one per tag occurrence.
            const size_t printedFields = Split(line, '\t').size() - 11;
            const TagMap tags = record.Impl().Tags();
            EXPECT_EQ(tags.size(), printedFields) << record.FullName();
            fields += tags.size();
            const bam1_t* raw = record.Impl().RawData();
            const uint8_t* aux = bam_get_aux(raw);
            for (const auto& [name, value] : tags) {
                const uint8_t* found = bam_aux_get(raw, name.c_str());
                ASSERT_NE(found, nullptr) << record.FullName() << " " << name;
                // bam_aux_get points at the type byte of the first field with that name; the span
                // runs from there to the end of the optional fields, so DecodeValue reads that
                // field as htslib sees it.
                const std::span<const uint8_t> rest{
                    found, static_cast<size_t>(aux + bam_get_l_aux(raw) - found)};
                EXPECT_EQ(record.Impl().TagValue(name), BamAuxCodec::DecodeValue(rest))
                    << record.FullName() << " " << name;
            }
        }
    }
    // Guards against a run that compared no tags at all.
    EXPECT_GT(fields, 100u);
}

/// The SAM and BAM files of the htslib-test package, sorted.
std::vector<std::string> HtslibTestAlignmentFiles()
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator{testing::HtslibTestDir})
        if (entry.path().extension() == ".sam" || entry.path().extension() == ".bam")
            files.push_back(entry.path().string());
    // Sorted so that the files, and any failure, come in the same order on every run.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(BamRecordHtslibTest, ReferenceEndIsHtslibsEndOnEveryRecordOfTheHtslibTestFiles)
{
    if (!testing::HaveHtslibTestFiles()) GTEST_SKIP() << "htslib-test not installed";

    size_t compared = 0;
    size_t tooFar = 0;
    for (const std::string& file : HtslibTestAlignmentFiles()) {
        SCOPED_TRACE(file);
        // Files htslib itself refuses (the deliberately broken ones) are passed
        // over, as are their records from the first one it cannot read.
        const testing::SamFilePtr in{sam_open(file.c_str(), "r")};
        if (!in) continue;
        const testing::SamHeaderPtr header{sam_hdr_read(in.get())};
        if (!header) continue;
        BamRecord record;
        while (sam_read1(in.get(), header.get(), record.Impl().RawData()) >= 0) {
            record.Impl().UpdateTagMap();
            // bam_endpos is 64-bit, so records of the long-reference files can end beyond what
            // ReferenceEnd's int32 holds, and those must throw instead.
            const hts_pos_t end = bam_endpos(record.Impl().RawData());
            if (end > std::numeric_limits<int32_t>::max()) {
                EXPECT_THROW(record.ReferenceEnd(), std::out_of_range) << record.FullName();
                ++tooFar;
            } else {
                EXPECT_EQ(record.ReferenceEnd(), end) << record.FullName();
            }
            ++compared;
        }
    }
    EXPECT_GT(compared, 1000u);
    EXPECT_GT(tooFar, 0u);  // longrefs/
}

TEST(BamRecordHtslibTest, CigarsOfHtslibTestBamsAgreeWithSamtoolsWithoutTheMatchCheck)
{
    if (!testing::HaveHtslibTestFiles()) GTEST_SKIP() << "htslib-test not installed";
    if (!testing::HaveCommand("samtools")) GTEST_SKIP() << "samtools not installed";

    // The check is off for the rest of a process, so only in a child.
    const testing::TempDirectory dir;
    // Runs in the child that EXPECT_EXIT forks: exit code 1 reports the first mismatch and 0
    // reports that every CIGAR agreed, including those with M.
    const auto compareAll = [&dir] {
        Data::CigarOperation::DisableMatchCheck();
        for (const std::string& file : testing::HtslibTestBams()) {
            const std::string printed = dir.File("cigars.txt");
            // cut -f 6 keeps only the CIGAR column, one line per record, read in step with
            // ReadRecords.
            testing::RunCommand("samtools view '" + file + "' | cut -f 6 > '" + printed + "'");
            std::ifstream in{printed};
            for (const BamRecord& record : ReadRecords(file)) {
                std::string cigar;
                std::getline(in, cigar);
                if (record.CigarData().ToStdString() != (cigar == "*" ? "" : cigar)) std::exit(1);
            }
        }
        std::exit(0);
    };
    EXPECT_EXIT(compareAll(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace BAM
}  // namespace Nuvora
