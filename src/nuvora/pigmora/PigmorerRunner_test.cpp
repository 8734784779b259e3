// Runs of "tovra pigmora" on BAM files made here, through the built program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli2/CommandLineParser.h"
#include "nuvora/cluster/testing/RunTovra.h"
#include "nuvora/pigmora/ClusterTags.h"
#include "nuvora/pigmora/PigmorerInterface.h"
#include "nuvora/pigmora/PigmorerRunner.h"
#include "nuvora/pigmora/testing/PigmoraOutputs.h"
#include "rellix/bamio/BamFile.h"
#include "rellix/bamio/BamWriter.h"
#include "rellix/testing/BamFiles.h"
#include "rellix/testing/BgzfFiles.h"

using namespace Nuvora::Selvo;
using namespace Nuvora::Selvo::testing;
using Nuvora::BAM::testing::HaveSamtools;
using Nuvora::BAM::testing::ReadFile;
using Nuvora::BAM::testing::TempDirectory;
namespace fs = std::filesystem;

namespace {

// Half of these, 1200, go on each reference; with kUnmappedReads the reads are numbered 0 to 2429,
// and every count the tests expect derives from these two constants.
constexpr int kMappedReads = 2400;
constexpr int kUnmappedReads = 30;

/// A sorted BAM of kMappedReads mapped reads on two references and
/// kUnmappedReads unmapped ones; read 7 already carries "HP" and "YC", every
/// read an "NM" tag. Reads whose number is divisible by 3 are not listed in
/// the read information: ListedReadInfo.
std::string WriteReadsBam(const TempDirectory& dir, const std::string& name = "in.bam")
{
    // A fixed seed, so the random bases are the same on each call.
    std::mt19937 random{5};
    // Coordinate order is declared; both references of 50000 bases are far longer than the last
    // read, which starts at 1 + 1199 × 20 = 23981 and spans 80 bases.
    std::string sam =
        "@HD\tVN:1.6\tSO:coordinate\n@SQ\tSN:locusA\tLN:50000\n"
        "@SQ\tSN:locusB\tLN:50000\n";
    const auto bases = [&random](size_t length) {
        std::string seq;
        for (size_t i = 0; i < length; ++i) seq += "ACGT"[random() % 4];
        return seq;
    };
    for (int i = 0; i < kMappedReads + kUnmappedReads; ++i) {
        // Reads 0 to 2399 are mapped and 2400 to 2429 are not, so the unmapped ones come last.
        const bool mapped = i < kMappedReads;
        // Reads 0 to 1199 lie on locusA and 1200 to 2399 on locusB; the unmapped reads compute a
        // reference here but never write it.
        const std::string reference = i < kMappedReads / 2 ? "locusA" : "locusB";
        // The position restarts for each reference: reads 0 and 1200 both start at 1, reads 1 and
        // 1201 at 21, so within a reference positions only grow and the file stays sorted.
        const int position = 1 + (i % (kMappedReads / 2)) * 20;
        // Mapped reads alternate flag 0 and 16 (reverse strand) by parity; unmapped reads get flag
        // 4, no reference, position 0 and no CIGAR.
        sam += "read" + std::to_string(i) + "\t" + (mapped ? (i % 2 ? "16" : "0") : "4") + "\t" +
               (mapped ? reference + "\t" + std::to_string(position) + "\t60\t80M"
                       : std::string{"*\t0\t0\t*"}) +
               "\t*\t0\t0\t" + bases(80) + "\t*\tNM:i:0" +
               (i == 7 ? "\tHP:Z:old_1\tYC:Z:0,0,0" : "") + "\n";
    }
    // The SAM text is written beside the BAM, which is why the refusal test counts it among the
    // folder's files.
    return Nuvora::BAM::testing::WriteAlignmentFile(dir, name, sam);
}

std::string Guide(int read)
{
    // The guide depends only on parity, not on the reference the read is mapped to.
    return read % 2 ? "locusB" : "locusA";
}
std::string Cluster(int read)
{
    // Clusters run from -5 to 11: read 1 gives 1 - 5 = -4, read 19 gives 19 % 17 - 5 = -3, read 5
    // gives 0.
    return std::to_string(read % 17 - 5);
}

/// The read information of every read not divisible by 3, as "tovra cluster"
/// writes it, and a name that no record carries.
std::string ListedReadInfo(const TempDirectory& dir)
{
    std::string text;
    for (int i = 0; i < kMappedReads + kUnmappedReads; ++i) {
        // Reads 0, 3, ..., 2427 are skipped, 810 of 2430, leaving 1620 listed.
        if (i % 3 == 0) continue;
        // Twelve fields separated by single blanks, the cluster ninth, as the loader requires.
        text += "read" + std::to_string(i) + " " + Guide(i) +
                " + none 1.000000 f:9/s:0/sum:9 s.fastq read " + Cluster(i) + " 1.0 3 0.0\n";
    }
    // A 1621st entry that matches no record: loaded and counted, but it tags nothing.
    text += "elsewhere locusA + none 1 f s read 1 1 3 0\n";
    return dir.Write("read_info.txt", text);
}

class PigmorerRunnerTest : public ::testing::Test {
protected:
    /// In `workingFolder` when one is given, else in the test's own.
    TovraRun Pigmora(std::vector<std::string> args, const std::string& workingFolder = {})
    {
        // DEBUG brings out the "There are N reads in readInfo." line, which tests use to tell
        // whether the read table was loaded.
        args.insert(args.begin(), {"pigmora", "--log-level", "DEBUG"});
        // The result holds the exit status and what the run wrote to standard output and standard
        // error.
        return RunTovra(dir_, args, workingFolder);
    }

    bool Exists(const std::string& file) const { return fs::exists(file); }

    /// Neither the output nor its index nor a temporary or set-aside file of
    /// either is there.
    void ExpectNoOutput(const std::string& out) const
    {
        EXPECT_FALSE(Exists(out));
        EXPECT_FALSE(Exists(out + ".bai"));
        ExpectNoLeftovers(out);
    }

    /// No temporary or set-aside file of the output or its index is left.
    void ExpectNoLeftovers(const std::string& out) const
    {
        // A folder that does not exist, as for an output under a missing folder, can hold no
        // leftovers.
        const fs::path folder = fs::path{out}.parent_path();
        if (!fs::is_directory(folder)) return;
        const std::string name = fs::path{out}.filename().string();
        for (const auto& entry : fs::directory_iterator{folder}) {
            const std::string found = entry.path().filename().string();
            // Temporary names begin with the final name and ".tmp.", set-aside earlier files with
            // ".previous."; a name such as "out.bam.tmp" without the dot after it does not match.
            for (const std::string& prefix :
                 {name + ".tmp.", name + ".bai.tmp.", name + ".previous.", name + ".bai.previous."})
                EXPECT_FALSE(found.starts_with(prefix)) << found;
        }
    }

    // Each test gets its own temporary folder, holding inputs, outputs and captured streams.
    TempDirectory dir_;
};

}  // namespace

TEST_F(PigmorerRunnerTest, ListedReadsGetGuideClusterAndColour)
{
    const std::string in = WriteReadsBam(dir_);
    const std::string info = ListedReadInfo(dir_);
    const std::string out = dir_.File("out.bam");
    // Read table, input and output, in command-line order.
    const TovraRun run = Pigmora({info, in, out});
    ASSERT_EQ(run.status, 0) << run.err;
    // The INFO level and function name of each line, the greeting, the count 2430 × 2 / 3 + 1 =
    // 1621 (the listed reads plus "elsewhere"), and the closing line.
    for (const std::string& text : std::vector<std::string>{
             "INFO -|- PigmorerRunner -|- ", "Welcome to Pigmora.",
             "There are " + std::to_string((kMappedReads + kUnmappedReads) * 2 / 3 + 1) +
                 " reads in readInfo.",
             "Pigmora finished without error. Goodbye."})
        EXPECT_NE(run.err.find(text), std::string::npos) << text << "\n" << run.err;
    EXPECT_TRUE(Exists(out + ".bai"));
    ExpectNoLeftovers(out);

    // Maps a read name to its HP and YC values; only the 1620 listed reads may have them, read 7
    // among them.
    const auto tags = ColourTags(out);
    ASSERT_EQ(tags.size(), static_cast<size_t>((kMappedReads + kUnmappedReads) * 2 / 3));
    for (int i = 0; i < kMappedReads + kUnmappedReads; ++i) {
        const auto found = tags.find("read" + std::to_string(i));
        // Reads divisible by 3 carry neither tag, read 0 among them.
        if (i % 3 == 0) {
            EXPECT_EQ(found, tags.end()) << i;
            continue;
        }
        ASSERT_NE(found, tags.end()) << i;
        // Read 7 carried older values: they are replaced.
        EXPECT_EQ(found->second.first, Guide(i) + "_" + Cluster(i)) << i;
        // The YC value must match ClusterColour of the read's cluster number.
        EXPECT_EQ(found->second.second, ClusterColour(std::stoi(Cluster(i)))) << i;
    }
    // Two fixed values, so a change of the colour table shows here and not only through
    // ClusterColour.
    EXPECT_EQ(tags.at("read1").second, "166,206,227");  // cluster -4
    EXPECT_EQ(tags.at("read19").second, "31,120,180");  // cluster -3

    // The remaining checks use samtools and are skipped where it is missing.
    if (!HaveSamtools()) GTEST_SKIP() << "samtools not installed";
    EXPECT_EQ(std::system(("samtools quickcheck '" + out + "'").c_str()), 0);
    // Output and input must give the same RecordsWithoutColourTags result, so the copy changes
    // nothing else that helper compares.
    EXPECT_EQ(RecordsWithoutColourTags(dir_, out), RecordsWithoutColourTags(dir_, in));
    // The index must cover every record: 1200 mapped reads on each reference and 30 unmapped ones
    // without a reference.
    EXPECT_EQ(Nuvora::BAM::testing::CommandOutput(dir_, "samtools idxstats '" + out + "'"),
              "locusA\t50000\t1200\t0\nlocusB\t50000\t1200\t0\n*\t0\t0\t30\n");
}

TEST_F(PigmorerRunnerTest, OutputIsTheSameAtEveryThreadCount)
{
    const std::string in = WriteReadsBam(dir_);
    const std::string info = ListedReadInfo(dir_);
    std::string first;
    // Each output must match the first run's bytes, whatever the -j value.
    for (const std::string threads : {"1", "3", "0"}) {
        const std::string out = dir_.File("out" + threads + ".bam");
        ASSERT_EQ(Pigmora({"-j", threads, info, in, out}).status, 0) << threads;
        // The first run's output becomes the reference for the later ones.
        if (first.empty()) first = ReadFile(out);
        EXPECT_EQ(ReadFile(out), first) << threads;
    }
}

TEST_F(PigmorerRunnerTest, NamesThatCannotWorkAreRefusedBeforeAnythingIsWritten)
{
    // a.bam rather than in.bam, so the input can also be spelled with "/./a.bam".
    const std::string in = WriteReadsBam(dir_, "a.bam");
    const std::string info = ListedReadInfo(dir_);
    const std::string before = ReadFile(in);
    const std::string same = "Input and Output cannot be the same file, see usage.";
    // Each row: read table, input, output, and the text the log must hold. Empty names are missing
    // ones; the same file is recognised through a "/./" spelling either way round; "-" as output
    // is refused as the output is indexed.
    const std::vector<std::vector<std::string>> table{
        {"", in, dir_.File("o.bam"), "Missing input read info file, see usage."},
        {info, "", dir_.File("o.bam"), "Missing input bam file, see usage."},
        {info, in, "", "Missing output bam file, see usage."},
        {info, in, in, same},
        {info, dir_.Path().string() + "/./a.bam", in, same},
        {info, in, dir_.Path().string() + "/./a.bam", same},
        {info, in, "-",
         "Output bam file cannot be the standard output (\"-\"): it is indexed after writing, see "
         "usage."}};
    for (const auto& row : table) {
        const TovraRun run = Pigmora({row[0], row[1], row[2]});
        // Status 1 with an ERROR line from PigmorerRunner, and nothing on standard output.
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(" -|- ERROR -|- PigmorerRunner -|- "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(row[3]), std::string::npos) << run.err;
        // Nothing was read: the read information was not loaded.
        EXPECT_EQ(run.err.find("reads in readInfo"), std::string::npos) << run.err;
    }
    // The input keeps its bytes and no file was added.
    EXPECT_EQ(ReadFile(in), before);
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator{dir_.Path()}, {}).size(), 5u)
        << "a.bam, its SAM source, read_info.txt and the captured output and error";
}

TEST_F(PigmorerRunnerTest, FailuresLeaveNoOutputUnderTheFinalName)
{
    const std::string in = WriteReadsBam(dir_);
    const std::string info = ListedReadInfo(dir_);
    const std::string out = dir_.File("out.bam");

    // Cut off inside the data: no end-of-file block.
    const std::string bytes = ReadFile(in);
    // Half of the file's bytes, cut inside a block: the check on the whole file before writing
    // refuses it for its missing end-of-file block.
    const std::string truncated = dir_.Write("truncated.bam", bytes.substr(0, bytes.size() / 2));
    // Complete blocks with a valid end-of-file block, but a record cut short.
    const std::string data = Nuvora::BAM::testing::ReadBgzfFile(in);
    const std::string cutRecord = dir_.File("cut_record.bam");
    Nuvora::BAM::testing::WriteBgzfFile(cutRecord, data.substr(0, data.size() - 30));
    // A SAM text file given as the input BAM.
    const std::string sam = dir_.Write("reads.sam", "@SQ\tSN:a\tLN:10\n");
    const std::string duplicate =
        dir_.Write("duplicate.txt",
                   "r1 g + n 1 f s l 1 1 1 0\nr2 g + n 1 f s l 1 1 1 0\nr1 h + n 1 f s l 1 1 "
                   "1 0\n");
    const std::string blankLine = dir_.Write("blank.txt", "r1 g + n 1 f s l 1 1 1 0\n\nr2\n");
    // A read group whose PM value is none of the models the expected message lists.
    const std::string unknownModel = Nuvora::BAM::testing::WriteAlignmentFile(
        dir_, "model.bam",
        "@HD\tVN:1.6\tSO:coordinate\n@SQ\tSN:locusA\tLN:50000\n"
        "@RG\tPM:TORVEX\tID:rg1\tSM:s\n"
        "read1\t0\tlocusA\t100\t60\t4M\t*\t0\t0\tACGT\t*\tRG:Z:rg1\n");
    // No sort order in the header: found while copying, named by the input.
    const std::string unsorted = Nuvora::BAM::testing::WriteAlignmentFile(
        dir_, "unsorted.bam",
        "@HD\tVN:1.6\n@SQ\tSN:locusA\tLN:50000\n"
        "read2\t0\tlocusA\t900\t60\t4M\t*\t0\t0\tACGT\t*\n"
        "read1\t0\tlocusA\t100\t60\t4M\t*\t0\t0\tACGT\t*\n");

    // Each row: read table, input, output and part of the expected message. Every failure throws,
    // so the log has a FATAL line and the status is 1, and no output, index or temporary file
    // remains. In the last row the output's folder does not exist: the writer cannot open the
    // temporary copy, and the message names its template.
    const std::vector<std::vector<std::string>> table{
        {info, dir_.File("missing.bam"), out,
         "tovra pigmora ERROR: [rellix] BAM file ERROR: could not open:\n  file: " +
             dir_.File("missing.bam")},
        {info, truncated, out,
         "tovra pigmora ERROR: [rellix] BAM file ERROR: missing EOF block:\n  file: " + truncated},
        {info, sam, out,
         "tovra pigmora ERROR: [rellix] BAM file ERROR: expected BAM, encountered different "
         "format:\n  file: " +
             sam},
        {info, cutRecord, out,
         "tovra pigmora ERROR: [rellix] BAM reader ERROR: cannot read from corrupted file:\n  "
         "file: " +
             cutRecord},
        {duplicate, in, out,
         "tovra pigmora ERROR: Duplicate read : \"r1\" in read info file: \"" + duplicate +
             "\", line 3\n"},
        {info, unknownModel, out,
         "tovra pigmora ERROR: map::at: @RG ID \"rg1\" has PM \"TORVEX\", none of ORBIS, VX, "
         "KAMBER, KAMBERII\n  file: " +
             unknownModel + "\n"},
        {info, unsorted, out,
         "tovra pigmora ERROR: " + unsorted +
             ": the input is not sorted by coordinate: record \"read1\" at locusA:100 follows "
             "locusA:900; sort it by coordinate first, for example: samtools sort -o sorted.bam " +
             unsorted + "\n"},
        {blankLine, in, out,
         "tovra pigmora ERROR: Empty line 2 in read info file: \"" + blankLine + "\""},
        {dir_.File("none.txt"), in, out,
         "tovra pigmora ERROR: Cannot open read info file: \"" + dir_.File("none.txt") + "\""},
        {info, in, dir_.File("no/such/dir/out.bam"),
         "tovra pigmora ERROR: [rellix] BAM writer ERROR: could not open file for writing:\n  "
         "file: " +
             dir_.File("no/such/dir/out.bam.tmp.XXXXXX")}};
    for (const auto& row : table) {
        const TovraRun run = Pigmora({row[0], row[1], row[2]});
        EXPECT_EQ(run.status, 1) << row[3];
        EXPECT_NE(run.err.find(" -|- FATAL -|- "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(row[3]), std::string::npos) << run.err;
        // For the output under a missing folder, only the two final names can be checked.
        ExpectNoOutput(row[2]);
    }
}

TEST_F(PigmorerRunnerTest, AnOlderOutputSurvivesAFailedRead)
{
    const std::string in = WriteReadsBam(dir_);
    const std::string info = ListedReadInfo(dir_);
    const std::string out = dir_.File("out.bam");
    // A complete first run leaves the pair that the failed run must keep.
    ASSERT_EQ(Pigmora({info, in, out}).status, 0);
    const std::string earlier = ReadFile(out);
    const std::string earlierIndex = ReadFile(out + ".bai");
    const std::string data = Nuvora::BAM::testing::ReadBgzfFile(in);
    const std::string cutRecord = dir_.File("cut_record.bam");
    // The cut-record input fails at its last record, after records have already been copied to the
    // temporary file.
    Nuvora::BAM::testing::WriteBgzfFile(cutRecord, data.substr(0, data.size() - 30));
    const TovraRun run = Pigmora({info, cutRecord, out});
    EXPECT_EQ(run.status, 1);
    // Both files of the earlier pair keep their bytes and nothing temporary or set aside is left.
    EXPECT_EQ(ReadFile(out), earlier);
    EXPECT_EQ(ReadFile(out + ".bai"), earlierIndex);
    ExpectNoLeftovers(out);
}

TEST_F(PigmorerRunnerTest, NoListedReadKeepsTheCompleteOutputAndEndsWithStatusOne)
{
    const std::string in = WriteReadsBam(dir_);
    // One valid line naming a read the input does not hold, so the run tags nothing.
    const std::string info = dir_.Write("other.txt", "other g + n 1 f s l 1 1 1 0\n");
    const std::string out = dir_.File("out.bam");
    const TovraRun run = Pigmora({info, in, out});
    // No tagged record ends with status 1 at ERROR and no FATAL line, and the complete output and
    // its index stay.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(" -|- ERROR -|- PigmorerRunner -|- "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("No reads tagged."), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("FATAL"), std::string::npos) << run.err;
    EXPECT_TRUE(Exists(out + ".bai"));
    // Only the tags that read 7 carried before.
    const auto tags = ColourTags(out);
    // Only read 7 has tags, the ones the input gave it.
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags.at("read7"), std::make_pair(std::string{"old_1"}, std::string{"0,0,0"}));
    if (!HaveSamtools()) GTEST_SKIP() << "samtools not installed";
    EXPECT_EQ(RecordsWithoutColourTags(dir_, out), RecordsWithoutColourTags(dir_, in));
}

TEST_F(PigmorerRunnerTest, ABlockCutShortFailsTheRunAtAnyThreadCount)
{
    // The example's reads cut inside a block, with a valid end-of-file block
    // after it: only reading the records shows the damage.
    const std::string example =
        ReadFile((fs::path{TOVRA_SOURCE_DIR} / "examples" / "data" / "reads.bam").string());
    // The first 163036 bytes of the example followed by its last 28 bytes.
    const std::string cut =
        dir_.Write("cut.bam", example.substr(0, 163036) + example.substr(example.size() - 28));
    const std::string info = ListedReadInfo(dir_);
    const std::string out = dir_.File("out.bam");
    // Each thread count runs twice; every run must fail with the reader's message and a reason,
    // and leave nothing of out.bam.
    for (const std::string threads : {"1", "4", "1", "4"}) {
        const TovraRun run = Pigmora({"-j", threads, info, cut, out});
        EXPECT_EQ(run.status, 1) << threads;
        EXPECT_NE(run.err.find("tovra pigmora ERROR: [rellix] BAM reader ERROR: cannot read from "
                               "corrupted file:\n  file: " +
                               cut + "\n  reason: "),
                  std::string::npos)
            << run.err;
        ExpectNoOutput(out);
    }
}

TEST_F(PigmorerRunnerTest, FailuresWhileIndexingKeepTheEarlierOutputAndIndex)
{
    const std::string in = WriteReadsBam(dir_);
    const std::string info = ListedReadInfo(dir_);
    const std::string out = dir_.File("out.bam");
    // A successful run first, so the failures below have an earlier pair to keep.
    ASSERT_EQ(Pigmora({info, in, out}).status, 0);
    const std::string earlier = ReadFile(out);
    const std::string earlierIndex = ReadFile(out + ".bai");

    // Records out of coordinate order (as in a name-sorted file) are refused
    // while copied; a record whose reference lies outside the header cannot
    // be indexed.
    const std::string unsorted = Nuvora::BAM::testing::WriteAlignmentFile(
        dir_, "unsorted.bam",
        "@HD\tVN:1.6\tSO:unknown\n@SQ\tSN:locusA\tLN:50000\n"
        "read2\t0\tlocusA\t900\t60\t4M\t*\t0\t0\tACGT\t*\n"
        "read1\t0\tlocusA\t100\t60\t4M\t*\t0\t0\tACGT\t*\n");
    // Written directly with the library writer, so a record can name a reference that the header
    // lacks.
    const std::string outside = dir_.File("outside.bam");
    {
        Nuvora::BAM::BamWriter writer{
            outside, Nuvora::BAM::BamHeader{"@HD\tVN:1.6\tSO:unknown\n@SQ\tSN:locusA\tLN:50000\n"},
            Nuvora::BAM::BamWriter::Config{}};
        Nuvora::BAM::BamRecord record;
        // Reference id 3, while the header defines one reference, locusA.
        record.Impl().SetName("read1").SetReferenceId(3).SetPosition(10).SetMapped(true);
        record.Impl().SetCigarData("4=");
        record.Impl().SetSequenceAndQualities("ACGT");
        writer.Write(record);
        writer.Close();
    }
    // Both fail after the copy has begun; each must leave the earlier pair byte for byte and no
    // temporary or set-aside file.
    for (const std::string& input : {unsorted, outside}) {
        const TovraRun run = Pigmora({info, input, out});
        EXPECT_EQ(run.status, 1) << input;
        EXPECT_NE(run.err.find(" -|- FATAL -|- "), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(out), earlier) << input;
        EXPECT_EQ(ReadFile(out + ".bai"), earlierIndex) << input;
        ExpectNoLeftovers(out);
    }
}

TEST_F(PigmorerRunnerTest, LinksUnderTheOutputNamesAreReplacedNotWrittenThrough)
{
    const std::string in = WriteReadsBam(dir_);
    const std::string info = ListedReadInfo(dir_);
    // The file the links at the output names lead to; its bytes must not change.
    const std::string victim = dir_.Write("victim.txt", "victim");
    const std::string input = ReadFile(in);
    const std::string out = dir_.File("out.bam");
    for (const std::string suffix : {"", ".bai"}) fs::create_symlink(victim, out + suffix);
    // Names another run might use for its temporary files are not touched.
    fs::create_symlink(victim, out + ".tmp");
    const TovraRun run = Pigmora({info, in, out});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(victim), "victim");
    // symlink_status looks at the names themselves: both are now regular files, so the links were
    // replaced, not written through.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out)));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out + ".bai")));
    // out.bam.tmp is still the link, as temporary names carry more after ".tmp".
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(out + ".tmp")));
    ExpectNoLeftovers(out);

    // An index name that reaches the input is refused like an output that does.
    const std::string other = dir_.File("other.bam");
    // other.bam.bai leads to the input BAM, so writing the index would overwrite the input.
    fs::create_symlink(in, other + ".bai");
    const TovraRun refused = Pigmora({info, in, other});
    EXPECT_EQ(refused.status, 1);
    // The message names the output file, here the index, and the input it reaches.
    const std::string named = "Input and Output cannot be the same file, see usage. (output file " +
                              other + ".bai is the input file " + in + ")\n";
    EXPECT_NE(refused.err.find(named), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFile(in), input);
    // Refused before any work: other.bam was never written.
    EXPECT_FALSE(Exists(other));
}

TEST_F(PigmorerRunnerTest, StandardInputGivesTheSameOutputAsTheFile)
{
    const std::string in = WriteReadsBam(dir_);
    const std::string info = ListedReadInfo(dir_);
    // The reference output, read from the file by name.
    ASSERT_EQ(Pigmora({info, in, dir_.File("from-file.bam")}).status, 0);

    const auto fromStdin = [&](const std::string& input, const std::string& out) {
        // The input is piped through cat, so the program reads "-" from a pipe; its standard error
        // goes to stdin.err.
        const std::string command = "cat '" + input + "' | '" + TOVRA_BINARY + "' pigmora '" +
                                    info + "' - '" + out + "' 2>'" + dir_.File("stdin.err") + "'";
        return std::system(command.c_str());
    };
    const std::string out = dir_.File("from-stdin.bam");
    ASSERT_EQ(fromStdin(in, out), 0) << ReadFile(dir_.File("stdin.err"));
    // Reading the standard input gives the same bytes as reading the file.
    EXPECT_EQ(ReadFile(out), ReadFile(dir_.File("from-file.bam")));
    EXPECT_TRUE(Exists(out + ".bai"));

    // A damaged stream still leaves no output.
    const std::string data = Nuvora::BAM::testing::ReadBgzfFile(in);
    const std::string cutRecord = dir_.File("cut_record.bam");
    Nuvora::BAM::testing::WriteBgzfFile(cutRecord, data.substr(0, data.size() - 30));
    const std::string damagedOut = dir_.File("damaged.bam");
    // std::system returns non-zero: the run failed.
    EXPECT_NE(fromStdin(cutRecord, damagedOut), 0);
    EXPECT_NE(ReadFile(dir_.File("stdin.err")).find("cannot read from corrupted file"),
              std::string::npos)
        << ReadFile(dir_.File("stdin.err"));
    ExpectNoOutput(damagedOut);

    // Data that stops at a block boundary is refused as the file would be.
    const std::string bytes = ReadFile(in);
    // The file without its last 28 bytes. With the input "-" the runner skips its check on the
    // whole file, so the reader must refuse the data itself.
    const std::string noEofBlock = dir_.Write("no_eof.bam", bytes.substr(0, bytes.size() - 28));
    const std::string cutOut = dir_.File("cut.bam");
    EXPECT_NE(fromStdin(noEofBlock, cutOut), 0);
    // The reader names the standard input "stdin".
    EXPECT_NE(ReadFile(dir_.File("stdin.err"))
                  .find("[rellix] BAM reader ERROR: missing EOF block: stdin"),
              std::string::npos)
        << ReadFile(dir_.File("stdin.err"));
    ExpectNoOutput(cutOut);
}

TEST_F(PigmorerRunnerTest, OutputsThatWouldReplaceAnInputOrANodeAreRefusedBeforeAnyWork)
{
    const std::string in = WriteReadsBam(dir_);
    const std::string info = ListedReadInfo(dir_);
    // A plain text file, but under the input's index name, so it counts as an input.
    const std::string inIndex = dir_.Write("in.bam.bai", "the input's index");
    // o.bam's index name links to the input's index.
    fs::create_symlink(inIndex, dir_.File("o.bam.bai"));
    // FIFOs under an output name and an index name.
    ASSERT_EQ(::mkfifo(dir_.File("fifo.bam").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(dir_.File("f.bam.bai").c_str(), 0644), 0);
    // Device number given to both character nodes; checked at the end to show the nodes were left
    // as made.
    const dev_t null = makedev(1, 3);
    ASSERT_EQ(::mknod(dir_.File("dev.bam").c_str(), S_IFCHR | 0644, null), 0);
    ASSERT_EQ(::mknod(dir_.File("d.bam.bai").c_str(), S_IFCHR | 0644, null), 0);
    // Folders under an output name and an index name.
    fs::create_directory(dir_.File("folder.bam"));
    fs::create_directory(dir_.File("x.bam.bai"));
    // The bytes of every input, to show after all runs that none changed.
    const std::string inputs = ReadFile(info) + ReadFile(in) + ReadFile(inIndex);

    const auto notRegular = [&](const std::string& name) {
        return dir_.File(name) + " exists and is not a regular file";
    };
    // Each row: an output name and the message. Output and index are each checked: the read table
    // as output, an index name linked to the input's index, and a FIFO, device or folder under
    // either name.
    const std::vector<std::pair<std::string, std::string>> table{
        {info, "output file " + info + " is the input file " + info},
        {dir_.File("o.bam"),
         "output file " + dir_.File("o.bam.bai") + " is the input file " + inIndex},
        {dir_.File("fifo.bam"), notRegular("fifo.bam")},
        {dir_.File("f.bam"), notRegular("f.bam.bai")},
        {dir_.File("dev.bam"), notRegular("dev.bam")},
        {dir_.File("d.bam"), notRegular("d.bam.bai")},
        {dir_.File("folder.bam"), notRegular("folder.bam")},
        {dir_.File("x.bam"), notRegular("x.bam.bai")}};
    for (const auto& [out, message] : table) {
        const TovraRun run = Pigmora({info, in, out});
        EXPECT_EQ(run.status, 1) << out;
        EXPECT_NE(run.err.find("tovra pigmora ERROR: " + message), std::string::npos) << run.err;
        // Refused before the read table is loaded.
        EXPECT_EQ(run.err.find("reads in readInfo"), std::string::npos) << run.err;
        ExpectNoLeftovers(out);
    }
    EXPECT_EQ(ReadFile(info) + ReadFile(in) + ReadFile(inIndex), inputs);
    // The nodes stay as made: still FIFOs, still character nodes with their device number.
    for (const char* fifo : {"fifo.bam", "f.bam.bai"})
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir_.File(fifo)))) << fifo;
    for (const char* device : {"dev.bam", "d.bam.bai"}) {
        struct stat node {};
        ASSERT_EQ(::lstat(dir_.File(device).c_str(), &node), 0);
        EXPECT_TRUE(S_ISCHR(node.st_mode)) << device;
        EXPECT_EQ(node.st_rdev, null) << device;
    }
    // No file was created beside them: no index for fifo.bam or dev.bam, no BAM for f.bam, d.bam
    // or o.bam.
    for (const char* name : {"fifo.bam.bai", "dev.bam.bai", "f.bam", "d.bam", "o.bam"})
        EXPECT_FALSE(Exists(dir_.File(name))) << name;
}

TEST_F(PigmorerRunnerTest, AFailedMoveOfTheCopyKeepsTheEarlierPairAndPrivateModes)
{
    const std::string in = WriteReadsBam(dir_);
    const std::string info = ListedReadInfo(dir_);
    // An earlier pair that is not a real BAM: only its bytes and modes are compared.
    const std::string out = dir_.Write("out.bam", "earlier copy");
    dir_.Write("out.bam.bai", "earlier index");
    // Both earlier files are private, mode 0600.
    for (const std::string& name : {out, out + ".bai"}) ASSERT_EQ(::chmod(name.c_str(), 0600), 0);
    // Parsing here lets the test call the internal runner in this process with its own rename
    // function.
    const Nuvora::CLI_v2::internal::CommandLineParser parser{PigmorerInterface()};
    const auto results = parser.Parse({"pigmora", info, in, out});
    // The permission bits of a name, without following a link; 0 when lstat fails.
    const auto modeOf = [](const std::string& name) {
        struct stat node {};
        return ::lstat(name.c_str(), &node) == 0 ? node.st_mode & 07777 : 0u;
    };

    // A move that fails after the copy and its index are complete.
    const auto failing = [](const char*, const char*) {
        errno = EPERM;
        return -1;
    };
    try {
        Nuvora::Selvo::internal::PigmorerRunner(results, failing);
        // Reached only if the runner returned instead of throwing.
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string{e.what()}.find("could not move temporary file to its target name"),
                  std::string::npos)
            << e.what();
    }
    // The earlier copy and index keep their bytes, and the temporary copy, temporary index and
    // set-aside index are all gone.
    EXPECT_EQ(ReadFile(out), "earlier copy");
    EXPECT_EQ(ReadFile(out + ".bai"), "earlier index");
    ExpectNoLeftovers(out);

    // The copy is private while it waits for its move, and keeps the mode.
    std::string moved;
    mode_t temporaryMode = 0;
    // A rename that records its target and the temporary copy's mode, then does the real move.
    ASSERT_EQ(Nuvora::Selvo::internal::PigmorerRunner(results,
                                                      [&](const char* from, const char* to) {
                                                          moved = to;
                                                          temporaryMode = modeOf(from);
                                                          return std::rename(from, to);
                                                      }),
              0);
    // The copy's move targets the output name.
    EXPECT_EQ(moved, out);
    // 0600 while the copy waits, and 0600 for both final files, the mode of the earlier pair.
    EXPECT_EQ(temporaryMode, 0600u);
    EXPECT_EQ(modeOf(out), 0600u);
    EXPECT_EQ(modeOf(out + ".bai"), 0600u);
    // The index was replaced by the new one.
    EXPECT_NE(ReadFile(out + ".bai"), "earlier index");
    ExpectNoLeftovers(out);
}

TEST_F(PigmorerRunnerTest, StandardInputThatIsTheOutputOrItsIndexIsRefusedBeforeAnyWork)
{
    const std::string in = WriteReadsBam(dir_);
    const std::string info = ListedReadInfo(dir_);
    const std::string out = dir_.File("out.bam");
    // A complete pair first; each of its two files is then fed as the standard input.
    ASSERT_EQ(Pigmora({info, in, out}).status, 0);
    const std::string earlier = ReadFile(out) + ReadFile(out + ".bai");
    for (const std::string& onStdin : {out, out + ".bai"}) {
        const std::string err = dir_.File("stdin.err");
        // The BAM input is "-", read from the output itself or from its index.
        const std::string command = "'" + std::string{TOVRA_BINARY} +
                                    "' pigmora --log-level DEBUG '" + info + "' - '" + out +
                                    "' <'" + onStdin + "' 2>'" + err + "'";
        const int status = std::system(command.c_str());
        // 1 from a normal exit; -1 if the program died of a signal.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << onStdin;
        // The standard input is named "stdin", and the output file it turned out to be is named
        // too.
        EXPECT_NE(ReadFile(err).find("tovra pigmora ERROR: output file " + onStdin +
                                     " is the input file stdin"),
                  std::string::npos)
            << ReadFile(err);
        // Refused before the read table is loaded; the earlier pair is unchanged.
        EXPECT_EQ(ReadFile(err).find("reads in readInfo"), std::string::npos) << ReadFile(err);
        EXPECT_EQ(ReadFile(out) + ReadFile(out + ".bai"), earlier) << onStdin;
        ExpectNoLeftovers(out);
    }
}

TEST_F(PigmorerRunnerTest, LogAndAlarmsFilesThatAreFilesOfTheRunAreRefusedUntouched)
{
    const std::string in = WriteReadsBam(dir_);
    // Gives the input an index, in.bam.bai.
    Nuvora::BAM::BamFile{in}.CreateStandardIndex();
    const std::string info = ListedReadInfo(dir_);
    const std::string out = dir_.File("out.bam");
    // A complete output and index exist for the rows that name them.
    ASSERT_EQ(Pigmora({info, in, out}).status, 0);
    // An input without an index yet, and a link to an output not made yet.
    const std::string bare = dir_.File("bare.bam");
    fs::copy_file(in, bare);
    // lnk leads to q.bam.bai, the index of the output q.bam; neither exists.
    fs::create_symlink("q.bam.bai", dir_.File("lnk"));
    // An input reached through a link: the tools look for the index of either
    // name.
    const std::string linked = dir_.File("lnk.bam");
    fs::create_symlink("in.bam", linked);
    // A read table "-" is the file of that name, not the standard input.
    fs::copy_file(info, dir_.File("-"));
    const std::set<std::string> runOwn{"stdout.txt", "stderr.txt"};
    // A snapshot of the folder; after each refused run it must be equal, so no file was created,
    // changed or removed.
    const auto before = dir_.Contents(runOwn);

    // Runs start in the test's folder, so relative names are its files;
    // "gone" runs in a folder of it that was removed.
    struct Row {
        std::string target;
        std::string what;  ///< the run's file it is, as the message names it
        std::string input;
        std::string output;
        bool gone = false;
        std::string table = {};  ///< the read table; the listed reads when empty
    };
    // Each target names a file of the run in another spelling: relative, through "./", through a
    // link, or an index name the input's index is looked for under though none exists yet.
    const std::vector<Row> rows{
        {info, "input file " + info, in, out},
        {in, "input file " + in, in, out},
        {in + ".bai", "input file " + in + ".bai", in, out},
        {out, "output file " + out, in, out},
        {out + ".bai", "output file " + out + ".bai", in, out},
        // Every spelling of an output not made yet.
        {"./q.bam", "output file q.bam", in, "q.bam"},
        {dir_.File("q.bam.bai"), "output file q.bam.bai", in, "q.bam"},
        {"lnk", "output file q.bam.bai", in, "q.bam"},
        // The names an index of the input is looked for under, none made yet.
        {"./bare.bam.bai", "input file " + bare + ".bai", bare, out},
        {"./bare.bai", "input file " + dir_.File("bare.bai"), bare, out},
        {"./in.bam.bai", "input file " + in + ".bai", linked, out},
        // The system, not the text, says where a name leads.
        {"../bare.bam.bai", "input file ../bare.bam.bai", "../bare.bam", out, true},
        {"./-", "input file -", in, out, false, "-"}};
    // Each row runs with the target as the log file, then as the alarms file.
    for (const auto& [option, kind] : {std::pair{"--log-file", "log"}, {"--alarms", "alarms"}}) {
        for (const Row& row : rows) {
            const std::vector<std::string> args{"pigmora",  "--log-level",
                                                "DEBUG",    option,
                                                row.target, row.table.empty() ? info : row.table,
                                                row.input,  row.output};
            // Gone rows run in a subfolder that was removed, so "../" must be resolved by the
            // system; the rest run in the test's folder.
            const TovraRun run = row.gone ? RunTovraInRemovedFolder(dir_, dir_.File("gone"), args)
                                          : RunTovra(dir_, args, dir_.Path().string());
            EXPECT_EQ(run.status, 1) << option << " " << row.target;
            // The run writes only this one line to standard error.
            EXPECT_EQ(run.err, std::string{"tovra pigmora ERROR: "} + kind + " file " + row.target +
                                   " is the " + row.what + "\n");
            EXPECT_TRUE(dir_.Contents(runOwn) == before) << option << " " << row.target;
        }
    }
    // Neither may be the other, however spelled.
    const TovraRun both = Pigmora({"--log-file", "x.log", "--alarms", "./x.log", info, in, "q.bam"},
                                  dir_.Path().string());
    EXPECT_EQ(both.status, 1);
    EXPECT_EQ(both.err, "tovra pigmora ERROR: log file x.log is the alarms file ./x.log\n");
    EXPECT_TRUE(dir_.Contents(runOwn) == before);
    // The BAM on the standard input is an input too.
    const std::string command = "'" + std::string{TOVRA_BINARY} + "' pigmora --log-file '" + in +
                                "' '" + info + "' - '" + out + "' <'" + in + "' 2>'" +
                                dir_.File("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_EQ(ReadFile(dir_.File("stderr.txt")),
              "tovra pigmora ERROR: log file " + in + " is the input file stdin\n");
    EXPECT_TRUE(dir_.Contents(runOwn) == before);
    // Nor is an output "./-" beside the read table "-", which the run opens
    // by name.
    const TovraRun dash = Pigmora({"-j", "4", "-", in, "./-"}, dir_.Path().string());
    EXPECT_EQ(dash.status, 1);
    EXPECT_NE(dash.err.find("tovra pigmora ERROR: output file ./- is the input file -"),
              std::string::npos)
        << dash.err;
    EXPECT_TRUE(dir_.Contents(runOwn) == before);

    // A log or alarms file that standard error already appends to (a
    // workflow's log of the steps before) is written through it: what it
    // held stays, the run's lines follow. An alarms file that cannot be
    // written says why.
    const std::string appLog = dir_.File("app.log");
    const std::string earlierLog = "earlier 1\nearlier 2\n";
    const std::string missing = dir_.File("missing.bam");
    struct AppendedRow {
        std::vector<std::string> options;
        std::string input;
        int status;
        std::string ending;
    };
    // Rows: /dev/stderr as the log; appLog, which standard error appends to, as the log; and an
    // alarms file on /dev/full with a missing input, so the run fails and its alarms file cannot
    // be written.
    const std::vector<AppendedRow> appended{
        {{"--log-file", "/dev/stderr"}, in, 0, "Goodbye.\n\n"},
        {{"--log-file", appLog}, in, 0, "Goodbye.\n\n"},
        {{"--alarms", "/dev/full"},
         missing,
         1,
         "tovra pigmora ERROR: could not write alarms file '/dev/full'\n  reason: " +
             std::string{std::strerror(ENOSPC)} +
             "\n  the run failed; its error is in the log only\n"},
    };
    for (const AppendedRow& row : appended) {
        // Skipped where /dev/full does not exist.
        if (row.options.back() == "/dev/full" && !Exists("/dev/full")) continue;
        // appLog starts each row with the same two earlier lines.
        std::ofstream{appLog} << earlierLog;
        std::vector<std::string> args{"pigmora", "--log-level", "INFO"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        args.insert(args.end(), {info, row.input, out});
        // Standard error is opened to append to appLog.
        const TovraRun run = RunTovraAppendingErrorTo(dir_, appLog, args);
        EXPECT_EQ(run.status, row.status) << row.options.back();
        const std::string log = ReadFile(appLog);
        // The earlier lines stay at the start, followed by the run's first log line, which begins
        // ">|> ".
        EXPECT_TRUE(log.starts_with(earlierLog + ">|> ")) << row.options.back() << "\n" << log;
        // Successful rows end with the closing log line and an empty line; the /dev/full row ends
        // with the note that the failure is in the log only.
        EXPECT_TRUE(log.ends_with(row.ending)) << row.options.back() << "\n" << log;
    }
    fs::remove(appLog);
    // The successful rows rewrote out.bam and its index with the same bytes, so the folder matches
    // the snapshot once appLog is removed.
    EXPECT_TRUE(dir_.Contents(runOwn) == before);  // the same copy again

    // A file of its own still takes the log.
    ASSERT_EQ(Pigmora({"--log-file", dir_.File("run.log"), info, in, out}).status, 0);
    EXPECT_NE(ReadFile(dir_.File("run.log")).find("reads in readInfo"), std::string::npos);
}

TEST_F(PigmorerRunnerTest, ARunWithoutStandardErrorWritesNoLogLineIntoAnyFile)
{
    const std::string in = WriteReadsBam(dir_);
    const std::string info = ListedReadInfo(dir_);
    const std::string out = dir_.File("out.bam");
    // A reference output from a normal run.
    ASSERT_EQ(Pigmora({info, in, out}).status, 0);
    const std::string expected = ReadFile(out);
    // Started with descriptor 2 closed, the first file the run opened used to
    // take its number, and the log wrote into it.
    for (int round = 0; round < 4; ++round) {
        // Standard error closed (2>&-), the BAM on standard input, four threads.
        const std::string command = "'" + std::string{TOVRA_BINARY} +
                                    "' pigmora --log-level DEBUG -j 4 '" + info + "' - '" + out +
                                    "' <'" + in + "' 2>&-";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << round;
        // No file of the folder carries ">|> ", the start of a log line.
        for (const auto& [name, bytes] : dir_.Contents({"stdout.txt", "stderr.txt"}))
            EXPECT_EQ(bytes.find(">|> "), std::string::npos) << name;
        // The output still matches the reference and nothing temporary remains.
        EXPECT_EQ(ReadFile(out), expected);
        ExpectNoLeftovers(out);
    }
    // Each closed standard stream is there, on /dev/null, before any file is
    // opened: a log file named after it can be opened.
    for (const std::string stream : {"0", "1", "2"}) {
        const std::string command = "'" + std::string{TOVRA_BINARY} +
                                    "' pigmora --log-file /proc/self/fd/" + stream + " '" + info +
                                    "' '" + in + "' '" + out + "' " + stream + "<&-";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << stream;
    }
}

TEST_F(PigmorerRunnerTest, AnInterruptedRunLeavesTheEarlierPairAndNothingElse)
{
    const std::string in = WriteReadsBam(dir_);
    const std::string info = ListedReadInfo(dir_);
    const std::string out = dir_.File("out.bam");
    ASSERT_EQ(Pigmora({info, in, out}).status, 0);
    const std::string earlier = ReadFile(out) + ReadFile(out + ".bai");
    // Half of the input: enough for the run to write its first blocks, then wait on the pipe.
    const std::string half = ReadFile(in).substr(0, ReadFile(in).size() / 2);

    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // The input comes through a pipe that is never finished: the run
        // writes its first blocks, then waits for the rest.
        int pipeEnds[2];
        // O_CLOEXEC keeps the write end out of the program after exec; dup2 onto descriptor 0 does
        // not copy the flag, so the read end stays open as standard input.
        ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
        const std::string errFile = dir_.File("stderr.txt");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Started as from a terminal, whatever this test process inherited.
            for (const int watched : {SIGINT, SIGTERM, SIGHUP}) ::signal(watched, SIG_DFL);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // 126 when the streams cannot be set up, 127 when exec fails; both fail the later
            // status check.
            if (::dup2(pipeEnds[0], STDIN_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0)
                ::_exit(126);
            ::execl(TOVRA_BINARY, TOVRA_BINARY, "pigmora", info.c_str(), "-", out.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(pipeEnds[0]);
        // If the program ends before reading everything, a write returns an error instead of
        // SIGPIPE ending the test; the old action is put back after.
        const auto previousPipeAction = std::signal(SIGPIPE, SIG_IGN);  // should the run end early
        // Loops over partial writes; a full pipe blocks the write until the program reads.
        for (size_t sent = 0; sent < half.size();) {
            const ssize_t n = ::write(pipeEnds[1], half.data() + sent, half.size() - sent);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        std::signal(SIGPIPE, previousPipeAction);

        // Interrupted once the copy has its first bytes.
        const auto firstWritten = [&] {
            for (const auto& entry : fs::directory_iterator{dir_.Path()}) {
                if (entry.path().filename().string().starts_with("out.bam.tmp.") &&
                    fs::file_size(entry.path()) > 0)
                    return true;
            }
            return false;
        };
        int status = 0;
        bool ended = false;
        // Polls every 50 ms for up to 600 rounds, 30 seconds, until the copy has bytes or the
        // program has ended.
        for (int wait = 0; wait < 600 && !ended && !firstWritten(); ++wait) {
            ended = ::waitpid(child, &status, WNOHANG) == child;
            ::usleep(50000);
        }
        const bool written = firstWritten();
        // The signal goes only to a program still running; if it does not end within another 30
        // seconds it is killed and reaped, which fails the signal check below.
        if (!ended) {
            ::kill(child, signal);
            for (int wait = 0; wait < 600 && ::waitpid(child, &status, WNOHANG) != child; ++wait)
                ::usleep(50000);
            if (::kill(child, SIGKILL) == 0) ::waitpid(child, &status, 0);  // the signal was lost
        }
        ::close(pipeEnds[1]);
        // The program must have begun writing and still been running when signalled.
        ASSERT_TRUE(written && !ended) << ReadFile(errFile);

        // It must end by the very signal sent, not exit with a status.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
            << signal << " " << status << "\n"
            << ReadFile(errFile);
        // The earlier pair is untouched and the temporary copy removed.
        EXPECT_EQ(ReadFile(out) + ReadFile(out + ".bai"), earlier) << signal;
        ExpectNoLeftovers(out);
    }
}

TEST_F(PigmorerRunnerTest, AnEarlierIndexThatCannotBePutBackIsNamedWhereItIs)
{
    const std::string in = WriteReadsBam(dir_);
    const std::string info = ListedReadInfo(dir_);
    // Placeholder bytes for the earlier pair, compared as text.
    const std::string out = dir_.Write("out.bam", "earlier copy");
    dir_.Write("out.bam.bai", "earlier index");
    const Nuvora::CLI_v2::internal::CommandLineParser parser{PigmorerInterface()};
    const auto results = parser.Parse({"pigmora", info, in, out});

    // The copy's move fails, and by then a folder holds the index's name.
    const auto failing = [&](const char*, const char*) {
        fs::create_directories(out + ".bai/taken");
        errno = EACCES;
        return -1;
    };
    std::string message;
    try {
        Nuvora::Selvo::internal::PigmorerRunner(results, failing);
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    std::string aside;
    // The set-aside earlier index, named "out.bam.bai.previous." followed by more.
    for (const auto& entry : fs::directory_iterator{dir_.Path()}) {
        if (entry.path().filename().string().starts_with("out.bam.bai.previous."))
            aside = entry.path().string();
    }
    // Empty when no set-aside index is in the folder; the message is printed.
    ASSERT_NE(aside, "") << message;
    EXPECT_EQ(ReadFile(aside), "earlier index");
    EXPECT_NE(message.find("could not move temporary file to its target name"), std::string::npos)
        << message;
    // The copy's error, then on its own line the earlier index with the reason it could not be put
    // back.
    EXPECT_NE(message.find("\nthe earlier index " + out + ".bai could not be put back ("),
              std::string::npos)
        << message;
    // The message ends with the path where the earlier index now is.
    EXPECT_TRUE(message.ends_with("); it is now " + aside)) << message;
    // The earlier copy stays under its name.
    EXPECT_EQ(ReadFile(out), "earlier copy");
}
