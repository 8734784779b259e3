/*
 * Runs the tovra executable's cluster subcommand end to end through RunTovra and checks its exit
 * status, its standard-error log and which files appear under the output prefix. Most tests build
 * a TwoLoci fixture in a temporary directory, with two indexed guide loci and an indexed FASTQ of
 * reads, then derive damaged, renamed or listed inputs from those files. RunCluster puts the
 * subcommand in front, and ExpectInOrder matches log fragments one after another, so many tests
 * pin both the wording and the order of log lines. Table-driven tests run the program once per
 * row, and most rows also assert that no output file under the prefix was created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "nuvora/cluster/ReverseComplement.h"
#include "nuvora/cluster/testing/RunTovra.h"
#include "nuvora/cluster/testing/SequenceFixtures.h"
#include "nuvora/pigmora/PigmorerReadInfo.h"
#include "nuvora/pigmora/PigmorerSettings.h"
#include "rellix/fastx/FaiIndex.h"
#include "rellix/testing/DamagedIndex.h"

using namespace Nuvora::Selvo::testing;
using Nuvora::BAM::testing::TempDirectory;

namespace {

/// Runs "tovra cluster" with the arguments; its log is the standard error.
TovraRun RunCluster(const TempDirectory& dir, std::vector<std::string> args)
{
    // The subcommand goes first, ahead of any option, so callers pass only what follows "cluster"
    // on the command line.
    args.insert(args.begin(), "cluster");
    return RunTovra(dir, args);
}

/// Checks that the texts occur in the log in this order.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& texts)
{
    // Each search starts just past the end of the previous match, so the texts must appear in
    // order and may not overlap; e.g. with log "AB" the texts {"A","B"} pass but {"B","A"} fail.
    // On a miss the ASSERT returns from this helper only, so the calling test still runs its later
    // checks.
    size_t at = 0;
    for (const auto& text : texts) {
        const auto found = log.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << "\n" << log;
        at = found + text.size();
    }
}

/// Two guide loci, reads of both (one as reverse complement) and two random
/// reads.
struct TwoLoci {
    TwoLoci()
    {
        // Seed 11 makes the bases reproducible: other tests seed their own generator with 11 and
        // draw two 500-base sequences in the same order to get these same guides a and b.
        std::mt19937 random{11};
        const auto a = RandomBases(random, 500);
        const auto b = RandomBases(random, 500);
        // The text after "|" in a guide name is its locus; the read table check below expects
        // "locusB" as a read's guide.
        guides = WriteIndexedFasta(dir, "guides.fasta", {{"a_1|locusA", a}, {"b_1|locusB", b}});
        auto bReverse = b;
        Nuvora::Selvo::ReverseComplement(bReverse);
        // ra1 is a 450-base slice of locus A, rb2 is locus B reverse complemented, and rnd1 and
        // rnd2 are drawn apart from both guides; the first test expects only the two random reads
        // to be warned about.
        reads = WriteFastq(dir, "s1.fastq",
                           {{"ra1", a.substr(10, 450)},
                            {"rb1", b},
                            {"rnd1", RandomBases(random, 400)},
                            {"ra2", a},
                            {"rb2", bReverse},
                            {"rnd2", RandomBases(random, 300)}});
        // The later phases fetch reads by name.
        Nuvora::BAM::FaiIndex::Create(reads);
    }

    // Holds every file a test writes, including the run's outputs under each prefix.
    TempDirectory dir;
    // Path of the guide FASTA, with its .fai beside it; InputErrorsEndTheRunWithAFatalLine deletes
    // that index.
    std::string guides;
    std::string reads;
};

}  // namespace

// At INFO level the log must run from the welcome line through graph processing and guide loading
// to the per-read warnings and the goodbye, in that order. The partial read ra1 and the
// reverse-complemented rb2 must find their guides, so no warning may name them.
TEST(KivRunnerTest, FilesReadsOfTwoGuideLoci)
{
    const TwoLoci fixture;
    const auto run = RunCluster(fixture.dir, {"--log-level", "INFO", fixture.guides, fixture.reads,
                                              fixture.dir.File("out")});
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectInOrder(
        run.err,
        {"INFO -|- KivRunner -|- ", "Welcome to tovra.\n", "INFO -|- GraphProcessing -|- ",
         "2 sequence entries.\n", " nodes before filtering.\n", " nodes after filtering.\n",
         "INFO -|- GetGuideInfo -|- ", "Processing 2 guide loci.\n",
         " unique kmers within guide sequence(s).\n", "WARN -|- operator() -|- ",
         "rnd1 has no guide hits, skipping read.\n", "rnd2 has no guide hits, skipping read.\n",
         "INFO -|- KivRunner -|- ", "tovra finished without error. Goodbye.\n"});
    EXPECT_EQ(run.err.find("ra1 has no guide hits"), std::string::npos);
    EXPECT_EQ(run.err.find("rb2 has no guide hits"), std::string::npos);
}

// Without --log-level no INFO line appears, yet the WARN line for a random read still does.
TEST(KivRunnerTest, AtTheDefaultLevelOnlyWarningsShow)
{
    const TwoLoci fixture;
    const auto run =
        RunCluster(fixture.dir, {fixture.guides, fixture.reads, fixture.dir.File("out")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("INFO"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("rnd1 has no guide hits, skipping read."), std::string::npos);
}

// Both input files are missing, yet the only error concerns the empty prefix: the prefix is
// checked first, in a single ERROR line with no FATAL line, and the exit status is 1.
TEST(KivRunnerTest, EmptyPrefixIsRefusedBeforeAnythingIsOpened)
{
    const TempDirectory dir;
    const auto run = RunCluster(dir, {dir.File("missing.fasta"), dir.File("missing.fastq"), ""});
    EXPECT_EQ(run.status, 1) << run.err;
    ExpectInOrder(run.err, {"ERROR -|- KivRunner -|- ",
                            "Prefix positional argument required: the prefix is empty.\n"});
    EXPECT_EQ(run.err.find("ERROR"), run.err.rfind("ERROR")) << "one ERROR line: " << run.err;
    EXPECT_EQ(run.err.find("FATAL"), std::string::npos) << run.err;
}

// An empty guide list first yields a warning naming the list, then an error that no guide
// sequences were found, and the run fails.
TEST(KivRunnerTest, EmptyGuideListIsRefused)
{
    const TwoLoci fixture;
    const auto fofn = fixture.dir.Write("guides.fofn", "");
    const auto run = RunCluster(fixture.dir, {fofn, fixture.reads, fixture.dir.File("out")});
    EXPECT_EQ(run.status, 1) << run.err;
    ExpectInOrder(run.err,
                  {"WARN -|- KivRunner -|- ", "Guide input list \"" + fofn + "\" lists no file.\n",
                   "ERROR -|- KivRunner -|- 0x", "No guide sequences found.\n"});
}

// An empty read list is only a warning: the run exits 0 and still writes the read information
// table under the prefix.
TEST(KivRunnerTest, AnEmptyReadListIsNamedInAWarningAndTheRunGoesOn)
{
    const TwoLoci fixture;
    const auto fofn = fixture.dir.Write("reads.fofn", "");
    const auto out = fixture.dir.File("out");
    const auto run = RunCluster(fixture.dir, {fixture.guides, fofn, out});
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectInOrder(run.err,
                  {"WARN -|- KivRunner -|- ", "Read input list \"" + fofn + "\" lists no file.\n"});
    EXPECT_TRUE(std::filesystem::exists(out + "_read_info.txt"));
}

// Paths holding a blank, tab or line break are refused with a FATAL line before graph processing
// begins, and after each row none of the three output files exists.
TEST(KivRunnerTest, InputPathsTheReadTableCouldNotHoldAreRefusedBeforeAnythingIsWritten)
{
    const TwoLoci fixture;
    const auto text = Nuvora::BAM::testing::ReadFile(fixture.reads);
    // Copies the fixture's reads under a new name and indexes the copy, so the path is the only
    // thing wrong with it.
    const auto indexed = [&](const std::string& name) {
        const auto file = fixture.dir.Write(name, text);
        Nuvora::BAM::FaiIndex::Create(file);
        return file;
    };
    const auto guideText = Nuvora::BAM::testing::ReadFile(fixture.guides);
    // The guide copy gets the fixture's index text written beside it by hand rather than a rebuilt
    // index.
    const auto blankGuides = fixture.dir.Write("my guides.fasta", guideText);
    fixture.dir.Write("my guides.fasta.fai",
                      Nuvora::BAM::testing::ReadFile(fixture.guides + ".fai"));
    struct Case {
        std::string guides, reads, named;
    };
    // The files carry a real tab or line break, while the expected messages show them as the
    // two-character escapes \t and \n. The fourth row reaches the tabbed path through a list file,
    // so listed paths face the same check.
    const std::vector<Case> table{
        {fixture.guides, indexed("my reads.fastq"),
         "Read file path contains a blank: \"" + fixture.dir.File("my reads.fastq")},
        {fixture.guides, indexed("my\treads.fastq"),
         "Read file path contains a tab: \"" + fixture.dir.File("my\\treads.fastq")},
        {fixture.guides, indexed("my\nreads.fastq"),
         "Read file path contains a line break: \"" + fixture.dir.File("my\\nreads.fastq")},
        {fixture.guides, fixture.dir.Write("tab.fofn", fixture.dir.File("my\treads.fastq") + "\n"),
         "Read file path contains a tab: \"" + fixture.dir.File("my\\treads.fastq")},
        {blankGuides, fixture.reads, "Guide file path contains a blank: \"" + blankGuides},
    };
    const auto out = fixture.dir.File("out");
    for (const auto& [guides, reads, named] : table) {
        const auto run = RunCluster(fixture.dir, {"--log-level", "INFO", guides, reads, out});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("FATAL"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(named + "\"; input file paths may hold no blank"), std::string::npos)
            << run.err;
        // GraphProcessing logs at INFO once guides are processed, so its absence shows the refusal
        // came first.
        EXPECT_EQ(run.err.find("GraphProcessing"), std::string::npos) << run.err;
        for (const char* suffix : {"_read_info.txt", "_passed_cluster_sequences.fasta",
                                   "_failed_cluster_sequences.fasta"})
            EXPECT_FALSE(std::filesystem::exists(out + suffix));
    }
}

// Record names longer than a read table field are refused with the name cut to 200 bytes plus
// "...", while a name of exactly 4096 bytes still passes.
TEST(KivRunnerTest, NamesTheReadTableCouldNotHoldAreRefused)
{
    const TwoLoci fixture;
    std::mt19937 random{11};
    const auto a = RandomBases(random, 500);
    const auto b = RandomBases(random, 500);
    const auto& dir = fixture.dir;
    // Builds the expected refusal; e.g. tooLong(4097, 'r', file, 2) names record 2 of file, its
    // 4097 bytes and the first 200 'r's of the name.
    const auto tooLong = [](size_t bytes, char c, const std::string& file, int record) {
        return "The name of record " + std::to_string(record) + " of \"" + file + "\" has " +
               std::to_string(bytes) + " bytes, more than the 4096 a field of the read " +
               "information table holds: \"" + std::string(200, c) + "...\". Shorten the name.";
    };
    const auto indexedReads = [&](const std::string& name, const std::string& readName) {
        const auto file = WriteFastq(dir, name, {{"ra1", a}, {readName, b}});
        Nuvora::BAM::FaiIndex::Create(file);
        return file;
    };
    // The second guide's name is 60000 'g's plus the 7 bytes of "|locusB", so 60007 bytes, as the
    // first row expects.
    const auto longGuides = WriteIndexedFasta(
        dir, "long.fasta", {{"a_1|locusA", a}, {std::string(60000, 'g') + "|locusB", b}});
    const auto longRead = indexedReads("long.fastq", std::string(4097, 'r'));
    struct Case {
        std::string guides, reads, error;
        bool guidesRead;  ///< whether the guides were read before the refusal
    };
    // A long guide name stops the run before GraphProcessing logs, while the read name check is
    // reached only after the guides were loaded.
    const std::vector<Case> table{
        {longGuides, fixture.reads, tooLong(60007, 'g', longGuides, 2), false},
        {fixture.guides, longRead, tooLong(4097, 'r', longRead, 2), true},
    };
    const auto out = dir.File("out");
    for (const auto& [guides, reads, error, guidesRead] : table) {
        const auto run = RunCluster(dir, {"--log-level", "INFO", guides, reads, out});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(run.err.ends_with("tovra cluster ERROR: " + error + "\n")) << run.err;
        // The last FATAL must start less than 1024 bytes before the log ends, so the closing lines
        // cannot carry a name of thousands of bytes in full.
        EXPECT_LT(run.err.size() - run.err.rfind("FATAL"), 1024u);
        EXPECT_EQ(run.err.find("GraphProcessing") != std::string::npos, guidesRead) << run.err;
        for (const char* suffix : {"_read_info.txt", "_passed_cluster_sequences.fasta",
                                   "_failed_cluster_sequences.fasta"})
            EXPECT_FALSE(std::filesystem::exists(out + suffix));
    }

    // Names of the bound itself pass, and "tovra pigmora" reads the table.
    const std::string guideName = std::string(4096 - 7, 'g') + "|locusB";
    // 4089 'g's plus the 7 bytes of "|locusB" make a guide name of exactly 4096 bytes, the largest
    // a field holds.
    const auto guides =
        WriteIndexedFasta(dir, "longest.fasta", {{"a_1|locusA", a}, {guideName, b}});
    const std::string readName(4096, 'r');
    const auto run = RunCluster(dir, {guides, indexedReads("longest.fastq", readName), out});
    ASSERT_EQ(run.status, 0) << run.err;
    // Reading the table back through loadReadInfo shows the 4096-byte read name was stored whole
    // and paired with locus B.
    Nuvora::Selvo::PigmorerSettings settings;
    settings.readInfoFile = out + "_read_info.txt";
    const auto readInfo = Nuvora::Selvo::loadReadInfo(settings);
    ASSERT_EQ(readInfo.count(readName), 1u);
    EXPECT_EQ(readInfo.at(readName).guide, "locusB");
}

// Each record edited after its index was built must be reported as a stale index naming the
// record, and no read table may be written.
TEST(KivRunnerTest, RecordsThatChangedUnderTheirIndexAreRefused)
{
    const TwoLoci fixture;
    std::mt19937 random{11};
    const auto a = RandomBases(random, 500);  // the fixture's guides
    const auto b = RandomBases(random, 500);
    const auto& dir = fixture.dir;
    // Appended to a record to grow it by 100 bases.
    const std::string more = RandomBases(random, 100);
    // Reads of both loci; the last one is fetched by every run.
    const auto reads = [&](const std::string& lastName, const std::string& lastBases) {
        // Each call draws a fresh rnd1 from the generator, but always 400 bases long, so record
        // lengths and thus index offsets match between calls; only the row's own change moves
        // records.
        return std::vector<Record>{{"ra1", a.substr(10, 450)},
                                   {"rb1", b},
                                   {"rnd1", RandomBases(random, 400)},
                                   {"rb2", b.substr(0, 480)},
                                   {lastName, lastBases}};
    };
    // Expected prefix of every index error about a file; stale below adds the record and the
    // rebuild advice.
    const auto index = [](const std::string& file) { return "[rellix] FAI index ERROR: " + file; };
    const auto stale = [&](const std::string& file, const std::string& record) {
        return index(file) + ".fai: record " + record + " does not match " + file +
               "; the index is stale: rebuild it (samtools faidx / samtools fqidx)";
    };
    struct Change {
        std::string what;
        std::vector<Record> reads;  ///< the read file as changed
        bool bgzip;
        /// The error that names the read file (as given, or in a list).
        std::function<std::string(const std::string& file, const std::string& list)> error;
    };
    const std::vector<Change> readChanges{
        {"the last read grown by 100 bases", reads("ra2", a + more), false,
         [&](const std::string& file, const std::string&) { return stale(file, "ra2"); }},
        {"the last read grown, bgzip", reads("ra2", a + more), true,
         [&](const std::string& file, const std::string&) { return stale(file, "ra2"); }},
        // Records that shrank leave the index reaching past the data: the
        // error names the first record that no longer fits and its line.
        {"the last read shrunk by 100 bases", reads("ra2", a.substr(0, 400)), false,
         [&](const std::string& file, const std::string&) {
             return stale(file, "ra2") + "\n  index line 5: the record's 500 bases";
         }},
        {"the last read shrunk, bgzip", reads("ra2", a.substr(0, 400)), true,
         [&](const std::string& file, const std::string& list) {
             return list + ", line 1: " + stale(file, "ra2") +
                    "\n  index line 5: the record's 500 bases";
         }},
        {"the first read shrunk by a base",
         [&] {
             auto changed = reads("ra2", a);
             changed.front().second.pop_back();
             return changed;
         }(),
         false,
         [&](const std::string& file, const std::string&) {
             return stale(file, "ra2") + "\n  index line 5: the record's 500 bases";
         }},
        {"the last read renamed", reads("rA2", a), false,
         [&](const std::string& file, const std::string&) { return stale(file, "rA2"); }},
    };
    const auto out = dir.File("out");
    const auto expectRefused = [&](const std::string& guides, const std::string& readInput,
                                   const std::string& error, const std::string& what) {
        const auto run = RunCluster(dir, {guides, readInput, out});
        EXPECT_EQ(run.status, 1) << what << "\n" << run.err;
        EXPECT_NE(run.err.find("tovra cluster ERROR: " + error), std::string::npos) << what << "\n"
                                                                                    << run.err;
        EXPECT_FALSE(std::filesystem::exists(out + "_read_info.txt")) << what;
    };
    int made = 0;
    for (const auto& change : readChanges) {
        // Each row gets its own numbered stem, so no row picks up an index left by an earlier one.
        const auto stem = dir.File("changed" + std::to_string(++made));
        // The file first holds the unchanged reads, so the index made next fits them.
        const auto plain = WriteFastq(dir, stem + ".fastq", reads("ra2", a));
        const auto file = change.bgzip ? plain + ".gz" : plain;
        // bgzip --force --index replaces any .gz and writes a matching .gzi, so compressing again
        // after the rewrite leaves only the .fai out of date.
        const auto compress = [&] {
            if (change.bgzip)
                Nuvora::BAM::testing::RunCommand("bgzip --force --index '" + plain + "'");
        };
        compress();
        // When bgzip is set, file names the .gz, so the index is built on the compressed data.
        Nuvora::BAM::FaiIndex::Create(file);
        // Overwrites the plain file with the changed records, leaving the index as it was.
        WriteFastq(dir, plain, change.reads);
        compress();  // a fresh ".gzi", the old ".fai"
        // A compressed file is only taken from a list.
        const auto list = dir.Write(stem + ".fofn", file + "\n");
        expectRefused(fixture.guides, change.bgzip ? list : file, change.error(file, list),
                      change.what);
    }

    const std::vector<std::pair<std::string, std::string>> guideChanges{
        {"the last guide grown by 100 bases", b + more},
        {"the last guide shrunk by 100 bases", b.substr(0, 400)},
    };
    // Guide files get the same treatment: written and indexed unchanged, then rewritten with locus
    // B grown or shrunk under the old index. made keeps counting, so names never clash with the
    // read rows'.
    for (const auto& [what, last] : guideChanges) {
        const auto guides = WriteIndexedFasta(dir, "changed" + std::to_string(++made) + ".fasta",
                                              {{"a_1|locusA", a}, {"b_1|locusB", b}});
        dir.Write(guides, ">a_1|locusA\n" + a + "\n>b_1|locusB\n" + last + "\n");
        const bool grown = last.size() > b.size();
        expectRefused(
            guides, fixture.reads,
            stale(guides, "b_1|locusB") + (grown ? "" : "\n  index line 2: the record's 500 bases"),
            what);
    }
}

TEST(KivRunnerTest, ErrorsAboutAListedFileNameTheListAndTheLine)
{
    const TwoLoci fixture;
    const auto& dir = fixture.dir;
    // A path of 4,095 bytes opens, but its index's name is too long for the system.
    const auto longPath = std::string(4095 - fixture.reads.size(), '/') + fixture.reads;
    const auto unindexed = dir.Write("unindexed.fasta", ">g\nACGTACGTACGT\n");
    const auto staleGuides =
        WriteIndexedFasta(dir, "stale.fasta", {{"g1|x", "ACGTACGTACGT"}, {"g2|y", "TTGCATTGCA"}});
    // Rewriting g2|y with four more bases after indexing leaves the index stale.
    dir.Write(staleGuides, ">g1|x\nACGTACGTACGT\n>g2|y\nTTGCATTGCAAAAA\n");
    // A 4097-byte read name is one byte over a read table field.
    const auto longName = WriteFastq(dir, "longname.fastq", {{std::string(4097, 'r'), "ACGT"}});
    Nuvora::BAM::FaiIndex::Create(longName);
    // An empty file whose name ends in ".gz" rather than "fasta" or "fa"; the expected error is
    // about its name alone.
    const auto compressedGuides = dir.Write("guides.fasta.gz", "");
    struct Case {
        std::string what;
        bool guideList;  ///< the entry is the second of a guide list, else of a read list
        std::string entry, error;
    };
    const std::vector<Case> table{
        {"a read path of 4,095 bytes", false, longPath,
         "[rellix] FASTQ index ERROR: could not open index file:\n  FAI file: "},
        {"a read name longer than a read table field", false, longName,
         "The name of record 1 of \"" + longName + "\" has 4097 bytes"},
        {"a guide file without its index", true, unindexed,
         "[rellix] FASTA reader ERROR: could not load FAI index data:"},
        {"a guide file grown under its index", true, staleGuides,
         "[rellix] FAI index ERROR: " + staleGuides + ".fai: record g2|y does not match"},
        // A guide file is not told it lacks a FASTQ extension.
        {"a compressed guide FASTA file", true, compressedGuides,
         "Guide file \"" + compressedGuides +
             "\" is not read: a guide file is read as FASTA when its name ends in \"fasta\" or "
             "\"fa\""},
    };
    int made = 0;
    for (const auto& [what, guideList, entry, error] : table) {
        const auto list = dir.Write("list" + std::to_string(++made) + ".fofn",
                                    (guideList ? fixture.guides : fixture.reads) + "\n" + entry);
        // The list stands in for whichever input it replaces; the other input is the fixture's own
        // file.
        const auto run = RunCluster(dir, {guideList ? list : fixture.guides,
                                          guideList ? fixture.reads : list, dir.File("out")});
        EXPECT_EQ(run.status, 1) << what << "\n" << run.err;
        EXPECT_NE(run.err.find("tovra cluster ERROR: " + list + ", line 2: " + error),
                  std::string::npos)
            << what << "\n"
            << run.err;
    }
}

// A guide file that cannot be opened is named by its own path, with the system's reason, even when
// an index sits beside it.
TEST(KivRunnerTest, AnUnreadableGuideFileIsNamedAsItself)
{
    const TwoLoci fixture;
    const auto fai = Nuvora::BAM::testing::ReadFile(fixture.guides + ".fai");
    const auto missing = fixture.dir.File("missing.fasta");
    const auto folder = fixture.dir.File("folder.fasta");
    // A directory named like a FASTA file gives "Is a directory" rather than a missing-file
    // reason.
    std::filesystem::create_directory(folder);
    const std::vector<std::pair<std::string, std::string>> table{
        {missing, "No such file or directory"}, {folder, "Is a directory"}};
    for (const auto& [guides, reason] : table) {
        // An index beside it, which is not what is wrong.
        fixture.dir.Write(std::filesystem::path{guides}.filename().string() + ".fai", fai);
        const auto run = RunCluster(fixture.dir, {guides, fixture.reads, fixture.dir.File("out")});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(
            run.err.ends_with("tovra cluster ERROR: [rellix] FASTA reader ERROR: could not "
                              "open file:\n  FASTA file: " +
                              guides + "\n  reason: " + reason + "\n"))
            << run.err;
    }
}

// Two input errors in turn: a guide file without its index, and a read file whose path holds a
// blank.
TEST(KivRunnerTest, InputErrorsEndTheRunWithAFatalLine)
{
    const TwoLoci fixture;
    // Without its .fai the guide reader cannot load index data, and the run ends with a FATAL
    // line.
    std::filesystem::remove(fixture.guides + ".fai");
    auto run = RunCluster(fixture.dir, {fixture.guides, fixture.reads, fixture.dir.File("out")});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("FATAL"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("tovra cluster ERROR: [rellix] FASTA reader ERROR: could not load FAI "
                           "index data:"),
              std::string::npos)
        << run.err;

    // A one-record FASTQ, indexed so that its blank path is the only fault.
    const auto blank = fixture.dir.Write("my reads.fastq", "@r\nACGT\n+\nIIII\n");
    Nuvora::BAM::FaiIndex::Create(blank);
    const auto guides =
        WriteIndexedFasta(fixture.dir, "g.fasta", {{"g", "ACGTACGTACGTACGTACGTACGTACGTACGTACGT"}});
    run = RunCluster(fixture.dir, {guides, blank, fixture.dir.File("out")});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("Read file path contains a blank: \"" + blank + "\""), std::string::npos)
        << run.err;
}

// Each mistake in options or positionals ends the run with status 1, exactly one log line and no
// read table.
TEST(KivRunnerTest, CommandLineMistakesGiveOneLine)
{
    const TwoLoci fixture;
    const auto badList = fixture.dir.Write(
        "reads.fofn", fixture.reads + "\n" + fixture.reads + "\n\n" + fixture.reads + "\n");
    const auto out = fixture.dir.File("out");
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    // --kmer-size has two messages: above 32 says "at most 32", while 0 says "from 1 to 32".
    std::vector<Case> table{
        {{fixture.guides}, "tovra cluster ERROR: missing <read input>, <prefix>"},
        {{fixture.guides, fixture.reads}, "tovra cluster ERROR: missing <prefix>"},
        {{fixture.guides, fixture.reads, out, "extra"},
         "[kuprel] command line parser ERROR: unexpected positional argument 'extra'"},
        {{"--kmer-size", "287", fixture.guides, fixture.reads, out},
         "tovra cluster ERROR: option --kmer-size must be at most 32, got: 287"},
        {{"--kmer-size", "0", fixture.guides, fixture.reads, out},
         "tovra cluster ERROR: option --kmer-size must be from 1 to 32, got: 0"},
        {{fixture.guides, badList, out},
         "tovra cluster ERROR: " + badList + ", line 3: Empty line."},
        {{"--min-read-qv", "-1", fixture.guides, fixture.reads, out},
         "tovra cluster ERROR: option --min-read-qv must not be negative, got: -1"},
        {{"--filter", "abc", fixture.guides, fixture.reads, out},
         "tovra cluster ERROR: stoll: option --filter must be a whole number, got: abc"},
    };
    // A value is a number only as a whole: a typo inside it is refused, never
    // read up to the typo; a count takes no fraction or exponent.
    const std::vector<std::pair<std::string, std::string>> typos{
        {"min-var-frequency", "0.o5"},     {"min-var-frequency", "0,05"},
        {"min-var-frequency", "5%"},       {"min-read-qv", "2O0"},
        {"min-read-qv", "20.5.1"},         {"min-cluster-read-count", "2O0"},
        {"min-cluster-read-count", "1O5"}, {"min-cluster-read-count", "1e3"},
        {"min-cluster-read-count", "5.5"},
    };
    for (const auto& [option, value] : typos) {
        // The count option reports through stoll as a "whole number", the others through stod;
        // e.g. ("min-cluster-read-count", "1e3") expects "stoll: option --min-cluster-read-count
        // must be a whole number, got: 1e3".
        const bool count = option == "min-cluster-read-count";
        table.push_back({{"--" + option, value, fixture.guides, fixture.reads, out},
                         "tovra cluster ERROR: " + std::string{count ? "stoll" : "stod"} +
                             ": option --" + option + " must be a " + (count ? "whole " : "") +
                             "number, got: " + value});
    }
    // A letter that is no multiplier: the reader's text after the option as typed.
    for (const auto& [option, value] : std::vector<std::pair<std::string, std::string>>{
             {"--min-var-frequency", "0.05x"}, {"-j", "8x"}, {"--trim-ends", "2o"}}) {
        // The value's last character is quoted as the suffix, e.g. "8x" expects suffix 'x', and
        // the option appears as typed, short form "-j" included.
        table.push_back({{option, value, fixture.guides, fixture.reads, out},
                         "tovra cluster ERROR: option " + option +
                             ": [kuprel] string utility ERROR: cannot convert string '" + value +
                             "' to number, suffix '" + value.back() +
                             "' is not a recognized multipler."});
    }
    // The fractions: out of 0 to 1, and values that are no number.
    for (const std::string option :
         {"min-var-frequency", "min-cluster-frequency", "bubble-path-filter"}) {
        // -0.1 and 1.1 lie just outside the range 0 to 1 that each fraction option allows.
        for (const std::string value : {"-0.1", "1.1"}) {
            table.push_back({{"--" + option, value, fixture.guides, fixture.reads, out},
                             "tovra cluster ERROR: option --" + option +
                                 " must be from 0 to 1, got: " + value});
        }
        // nan and inf are refused as non-numbers, like abc, and not as out of range.
        for (const std::string value : {"nan", "inf", "abc"}) {
            table.push_back({{"--" + option, value, fixture.guides, fixture.reads, out},
                             "tovra cluster ERROR: stod: option --" + option +
                                 " must be a number, got: " + value});
        }
    }
    for (const auto& [args, line] : table) {
        const auto run = RunCluster(fixture.dir, args);
        EXPECT_EQ(run.status, 1) << line;
        EXPECT_TRUE(run.err.ends_with(line + "\n")) << run.err;
        // A single newline in the log means the error is its only line, with no INFO or FATAL
        // lines around it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out + "_read_info.txt"));
    }
    // Numbers as a whole, with or without a multiplier, are still read.
    for (const auto& [option, value] :
         std::vector<std::pair<std::string, std::string>>{{"--min-var-frequency", "0.05"},
                                                          {"--min-var-frequency", ".05"},
                                                          {"--min-var-frequency", "5e-2"},
                                                          {"--max-amplicon-size", "10K"}}) {
        // Each accepted value writes under its own prefix, e.g. "accepted10K", and must exit 0; in
        // "10K" the K is read as a multiplier.
        const auto run = RunCluster(fixture.dir, {option, value, fixture.guides, fixture.reads,
                                                  fixture.dir.File("accepted" + value)});
        EXPECT_EQ(run.status, 0) << option << " " << value << "\n" << run.err;
    }
}

// Output prefixes that cannot be written are refused after the welcome line, before graph
// processing or any read is assigned.
TEST(KivRunnerTest, OutputLocationIsCheckedBeforeAnyReadIsAssigned)
{
    const TwoLoci fixture;
    // A directory where the passed-sequences FASTA would go makes the prefix "taken" unusable.
    std::filesystem::create_directory(fixture.dir.File("taken_passed_cluster_sequences.fasta"));
    struct Case {
        std::string prefix;
        std::string error;
    };
    const std::vector<Case> table{
        {fixture.dir.File("missing/out"),
         "output directory does not exist: " + fixture.dir.File("missing")},
        {"/proc/out", "cannot create files in output directory: /proc"},
        {fixture.dir.File("taken"), fixture.dir.File("taken_passed_cluster_sequences.fasta") +
                                        " exists and is not a regular file"},
    };
    // Counted after the "taken" directory exists; the three runs may add only the two entries the
    // final check allows, so none leaves an output file.
    const auto before = std::distance(std::filesystem::directory_iterator{fixture.dir.Path()},
                                      std::filesystem::directory_iterator{});
    for (const auto& [prefix, error] : table) {
        const auto run =
            RunCluster(fixture.dir, {"--log-level", "INFO", fixture.guides, fixture.reads, prefix});
        EXPECT_EQ(run.status, 1) << run.err;
        ExpectInOrder(run.err, {"Welcome to tovra.\n", "ERROR -|- KivRunner -|- ", error});
        EXPECT_EQ(run.err.find("GraphProcessing"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("has no guide hits"), std::string::npos) << run.err;
    }
    // The run's own captured output files are all that was added.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{fixture.dir.Path()},
                            std::filesystem::directory_iterator{}),
              before + 2);
}

TEST(KivRunnerTest, DamagedReadIndexesStopTheRunBeforeAnyReadIsAssigned)
{
    const TwoLoci fixture;
    const auto text = Nuvora::BAM::testing::ReadFile(fixture.reads);
    // The same reads as FASTA, read as such only without consensus.
    std::string fastaText;
    // Turns each four-line FASTQ record into a two-line FASTA record, dropping the "@" and the
    // quality lines.
    std::istringstream lines{text};
    for (std::string name, bases, plus, qualities;
         std::getline(lines, name) && std::getline(lines, bases) && std::getline(lines, plus) &&
         std::getline(lines, qualities);) {
        fastaText += '>' + name.substr(1) + '\n' + bases + '\n';
    }
    struct Damage {
        size_t field;
        std::string value, what;
    };
    // Fields count from 1: field 3 is the offset, 4 the bases per line and 5 the bytes per line,
    // as the expected messages say.
    const std::vector<Damage> damages{
        {3, "-2", "field 3 (offset) is not a non-negative decimal number"},
        {3, "100000", "index line 2: offset 100000 is past the end of the data"},
        {4, "0", "0 bases per line"},
        {5, "5", "5 bytes per line, fewer than its 500 bases per line"},
    };
    int made = 0;
    // Three formats times four damages make 12 runs, each with its own numbered stem.
    for (const std::string format : {"fastq", "fastq.gz", "fasta"}) {
        for (const auto& damage : damages) {
            const auto stem = fixture.dir.File("damaged" + std::to_string(++made));
            std::string file = fixture.dir.Write(stem + (format == "fasta" ? ".fasta" : ".fastq"),
                                                 format == "fasta" ? fastaText : text);
            if (format == "fastq.gz") {
                // The index below is then built on the .gz, beside the .gzi that bgzip --index
                // wrote.
                Nuvora::BAM::testing::RunCommand("bgzip --index '" + file + "'");
                file += ".gz";
            }
            Nuvora::BAM::FaiIndex::Create(file);
            // Line 2 is read rb1, a read of 500 bases on one line.
            Nuvora::BAM::testing::DamageFaiField(file + ".fai", 2, damage.field, damage.value);
            const auto fofn = fixture.dir.Write(stem + ".fofn", file + "\n");
            // --skip-consensus lets FASTA reads through, so all three formats reach the index
            // checks.
            const auto run = RunCluster(fixture.dir, {"--skip-consensus", "--log-level", "INFO",
                                                      fixture.guides, fofn, stem + "_out"});
            EXPECT_EQ(run.status, 1) << file << "\n" << run.err;
            // An index reaching past the data is one made before the file
            // shrank: the stale-index error, with the index line as its detail.
            const std::string where = damage.what.starts_with("index line")
                                          ? ".fai: record rb1 does not match " + file +
                                                "; the index is stale: rebuild it (samtools "
                                                "faidx / samtools fqidx)\n  "
                                          : ".fai, line 2: ";
            EXPECT_NE(
                run.err.find("tovra cluster ERROR: " + fofn +
                             ", line 1: [rellix] FAI index ERROR: " + file + where + damage.what),
                std::string::npos)
                << run.err;
            // No read may be assigned before the failure, so no guide-hit warning appears.
            EXPECT_EQ(run.err.find("has no guide hits"), std::string::npos) << run.err;
        }
    }
}

// A .gzi that does not fit its compressed file stops the run with an error naming the list line
// and the .gzi, before any read is assigned.
TEST(KivRunnerTest, DamagedGziStopsTheRunBeforeAnyReadIsAssigned)
{
    const TwoLoci fixture;
    // Enough reads for several blocks of compressed data.
    std::mt19937 random{5};
    std::vector<Record> reads;
    for (int i = 0; i < 150; ++i)
        reads.push_back({"rnd" + std::to_string(i), RandomBases(random, 1000)});
    const auto plain = WriteFastq(fixture.dir, "many.fastq", reads);
    Nuvora::BAM::testing::RunCommand("bgzip --index '" + plain + "'");
    const auto bgzf = plain + ".gz";
    Nuvora::BAM::FaiIndex::Create(bgzf);
    // A .gzi starts with an 8-byte little-endian entry count, then one 16-byte entry per block:
    // compressed offset, then uncompressed offset, 8 bytes each; entry(i) slices entry i counting
    // from 0.
    const auto gzi = Nuvora::BAM::testing::ReadFile(bgzf + ".gzi");
    const auto entry = [&gzi](size_t i) { return gzi.substr(8 + 16 * i, 16); };
    // At least two entries are needed for the swap and past-end rows.
    ASSERT_GE(gzi.size(), 8u + 2 * 16);
    const auto dataSize = std::filesystem::file_size(bgzf);
    // Sets entry 2's compressed offset to the file's own size, little-endian, so it points exactly
    // at the end of the data.
    std::string pastEnd = gzi;
    for (int i = 0; i < 8; ++i)
        pastEnd[8 + 16 + i] = static_cast<char>((dataSize >> (8 * i)) & 0xff);

    struct Damage {
        std::string gzi, what;
        bool stale = true;  ///< does not fit the file's blocks
    };
    // Rows: entries 1 and 2 swapped; entry 2 pointing at the end; the last 5 bytes cut, so the
    // count exceeds the entries present; a lone header counting 1099511627776 entries. The last
    // two are reported as truncated without the stale-index text.
    const std::vector<Damage> damages{
        {gzi.substr(0, 8) + entry(1) + entry(0) + gzi.substr(8 + 32), "entry 2: compressed offset"},
        {pastEnd,
         "entry 2: compressed offset " + std::to_string(dataSize) + " is past the end of "},
        {gzi.substr(0, gzi.size() - 5), "truncated: it counts", false},
        {std::string{"\0\0\0\0\0\1\0\0", 8}, "truncated: it counts 1099511627776 entries", false},
    };
    int made = 0;
    for (const auto& damage : damages) {
        const auto stem = fixture.dir.File("damaged" + std::to_string(++made));
        const auto file =
            fixture.dir.Write(stem + ".fastq.gz", Nuvora::BAM::testing::ReadFile(bgzf));
        fixture.dir.Write(file + ".fai", Nuvora::BAM::testing::ReadFile(bgzf + ".fai"));
        fixture.dir.Write(file + ".gzi", damage.gzi);
        const auto fofn = fixture.dir.Write(stem + ".fofn", fixture.reads + "\n" + file + "\n");
        const auto run = RunCluster(fixture.dir, {fixture.guides, fofn, stem + "_out"});
        EXPECT_EQ(run.status, 1) << file << "\n" << run.err;
        // Expected only for rows whose entries no longer fit the blocks; truncated rows go
        // straight to what.
        const std::string stale = "its list of blocks does not match " + file +
                                  "; the index is stale: rebuild it (bgzip -r)\n  ";
        EXPECT_NE(run.err.find("tovra cluster ERROR: " + fofn +
                               ", line 2: [rellix] GZI index ERROR: " + file +
                               ".gzi: " + (damage.stale ? stale : "") + damage.what),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("has no guide hits"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(stem + "_out_read_info.txt"));
    }
}

// FASTA read files are refused at once as not FASTQ unless --skip-consensus is given; with it,
// even an empty unindexed FASTA in a list is accepted with a note.
TEST(KivRunnerTest, FastaReadFilesAreRefusedBeforeTheWorkUnlessConsensusIsSkipped)
{
    const TwoLoci fixture;
    std::mt19937 random{11};
    const auto a = RandomBases(random, 500);
    const auto reads =
        WriteIndexedFasta(fixture.dir, "s1.fasta", {{"ra1", a.substr(10, 450)}, {"ra2", a}});
    const auto out = fixture.dir.File("out");

    auto run = RunCluster(fixture.dir, {"--log-level", "INFO", fixture.guides, reads, out});
    EXPECT_EQ(run.status, 1) << run.err;
    // The refusal is the log's last line and comes before any clustering log.
    EXPECT_TRUE(run.err.ends_with(
        "tovra cluster ERROR: [rellix] FASTQ reader ERROR: not a recognized FASTQ extension:\n"
        "  file: " +
        reads + "\n"))
        << run.err;
    EXPECT_EQ(run.err.find("Clustering"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out + "_read_info.txt"));

    run = RunCluster(fixture.dir, {"--skip-consensus", fixture.guides, reads, out});
    EXPECT_EQ(run.status, 0) << run.err;

    // A FASTA read file without reads needs no index either.
    const auto empty = fixture.dir.Write("empty.fasta", "");
    // The list pairs the indexed reads with the empty file, which has no .fai beside it.
    const auto list = fixture.dir.Write("reads.fofn", reads + "\n" + empty + "\n");
    run = RunCluster(fixture.dir, {"--skip-consensus", fixture.guides, list, out});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(" -|- Read file " + empty + " holds no reads.\n"), std::string::npos)
        << run.err;
}
