// End-to-end runs of "tovra cluster" on the bundled example data set, whose
// true haplotypes are listed in examples/data/truth.tsv.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "nuvora/cluster/ReverseComplement.h"
#include "nuvora/cluster/testing/ExampleData.h"
#include "nuvora/cluster/testing/RunTovra.h"

using namespace Nuvora::Selvo;
namespace fs = std::filesystem;

namespace {

// The bundled data is found through a compile-time source-folder macro, so the runs read it in
// place.
const fs::path kData = fs::path{TOVRA_SOURCE_DIR} / "examples" / "data";
// This is how many bases each passed sequence is expected to lack at each end of its true
// haplotype. The comparisons below cut that many from both ends.
constexpr size_t kTrimEnds = 20;

using Nuvora::Selvo::testing::ExampleTruth;
using Nuvora::Selvo::testing::ReadClusterFasta;

class ClusterExampleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list names one compressed and two plain read files. Every test gets it as reads.fofn
        // in its own folder.
        std::ofstream fofn{dir_.File("reads.fofn")};
        for (const char* name : {"sample1.fastq.gz", "sample2.fastq", "sample3.fastq"}) {
            fofn << (kData / name).string() << '\n';
        }
    }

    Nuvora::Selvo::testing::TovraRun Cluster(std::vector<std::string> options,
                                             const std::string& prefix,
                                             const std::string& threads = "4",
                                             const std::string& readList = "reads.fofn")
    {
        // Options come before the three positional arguments, which are guides, read list and
        // prefix, in that order.
        std::vector<std::string> args{"cluster", "-j", threads};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back((kData / "guides.fasta").string());
        args.push_back(dir_.File(readList));
        args.push_back(prefix);
        return Nuvora::Selvo::testing::RunTovra(dir_, args);
    }

    /// The names in the test's folder.
    std::set<std::string> Entries() const
    {
        // The listing is top level only. Tests compare it with an exact set to show that a run
        // left no stray or temporary files.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator{dir_.Path()})
            names.insert(entry.path().filename().string());
        return names;
    }

    Nuvora::BAM::testing::TempDirectory dir_;
};

}  // namespace

TEST_F(ClusterExampleTest, RecoversEveryHaplotypeExactly)
{
    const auto run = Cluster({}, dir_.File("run"));
    ASSERT_EQ(run.status, 0) << run.err;

    auto truth = ExampleTruth(0);
    const auto passed = ReadClusterFasta(dir_.File("run_passed_cluster_sequences.fasta"));
    size_t expected = 0;
    // One passed sequence is expected per true haplotype, summed over all loci.
    for (const auto& [locus, haplotypes] : truth) expected += haplotypes.size();
    EXPECT_EQ(passed.size(), expected);

    std::set<std::string> recovered;
    for (const auto& record : passed) {
        const auto sampleEnd = record.header.find("_cluster-");
        // The locus is the header from its ninth character up to "_cluster-". A header without
        // that marker would yield everything after the eighth character.
        const std::string locus = record.header.substr(8, sampleEnd - 8);
        bool matched = false;
        for (const auto& haplotype : truth[locus]) {
            std::string trimmed = haplotype.substr(kTrimEnds, haplotype.size() - 2 * kTrimEnds);
            std::string reverse = trimmed;
            ReverseComplement(reverse);
            if (record.sequence == trimmed || record.sequence == reverse) {
                // insert returns false if the haplotype was already matched. So a second sequence
                // for the same haplotype counts as unmatched, and duplicates fail the test.
                matched = recovered.insert(locus + haplotype).second;
            }
        }
        EXPECT_TRUE(matched) << record.header;
        EXPECT_NE(record.header.find(" filters: none"), std::string::npos) << record.header;
    }

    std::ifstream info{dir_.File("run_read_info.txt")};
    std::string line;
    size_t lines = 0;
    while (std::getline(info, line)) {
        std::istringstream fields{line};
        std::vector<std::string> values{std::istream_iterator<std::string>{fields}, {}};
        // Each read-info line must split into exactly 12 whitespace-separated fields.
        ASSERT_EQ(values.size(), 12u) << line;
        ++lines;
    }
    EXPECT_GT(lines, 300u);
}

TEST_F(ClusterExampleTest, SkipConsensusAndOffTargetGroupsFailClusters)
{
    {
        std::ofstream offTarget{dir_.File("off.txt")};
        offTarget << "locus1\n";
    }
    const auto run = Cluster({"--skip-consensus", "--off-target-groups", dir_.File("off.txt")},
                             dir_.File("skip"));
    ASSERT_EQ(run.status, 0) << run.err;
    // With consensus skipped, no cluster passes. Every cluster is written to the failed file with
    // the sequence "NNN".
    EXPECT_TRUE(ReadClusterFasta(dir_.File("skip_passed_cluster_sequences.fasta")).empty());
    const auto failed = ReadClusterFasta(dir_.File("skip_failed_cluster_sequences.fasta"));
    ASSERT_FALSE(failed.empty());
    for (const auto& record : failed) {
        EXPECT_EQ(record.sequence, "NNN");
        EXPECT_NE(record.header.find(" fail-no-consensus-generated"), std::string::npos);
        const bool offTarget = record.header.find("_guide-locus1_") != std::string::npos;
        // Only records whose header names guide locus1 carry the off-target failure. Every other
        // record lacks it.
        EXPECT_EQ(record.header.find(" fail-in-offtarget-list") != std::string::npos, offTarget)
            << record.header;
    }

    // Names that are no guide group (the case differs; a record name, not its
    // group) are named in WARN lines and exclude nothing.
    const std::string unmatched = dir_.Write("unmatched.txt", "locus1\nLocus2\nlocus2_ref\n");
    const auto again =
        Cluster({"--skip-consensus", "--off-target-groups", unmatched}, dir_.File("again"));
    ASSERT_EQ(again.status, 0) << again.err;
    for (const std::string suffix :
         {"_read_info.txt", "_passed_cluster_sequences.fasta", "_failed_cluster_sequences.fasta"}) {
        EXPECT_EQ(Nuvora::BAM::testing::ReadFile(dir_.File("again" + suffix)),
                  Nuvora::BAM::testing::ReadFile(dir_.File("skip" + suffix)))
            << suffix;
    }
    // The unmatched names are reported as WARN lines from the KivRunner task.
    EXPECT_NE(again.err.find("WARN -|- KivRunner -|- "), std::string::npos) << again.err;
    for (const std::string name : {"Locus2", "locus2_ref"}) {
        EXPECT_NE(again.err.find(" -|- Off-target group \"" + name + "\" listed in " + unmatched +
                                 " is the group of no guide, so it excludes nothing (a group is "
                                 "the part of a guide name after its first '|', or the whole "
                                 "name without one; case counts).\n"),
                  std::string::npos)
            << again.err;
    }
    // A name that matches a group is not warned about.
    EXPECT_EQ(again.err.find("Off-target group \"locus1\""), std::string::npos) << again.err;
}

TEST_F(ClusterExampleTest, SameOutputsOnEveryRunAndAtAnyThreadCount)
{
    const std::vector<std::string> suffixes{"_read_info.txt", "_passed_cluster_sequences.fasta",
                                            "_failed_cluster_sequences.fasta"};
    const auto outputs = [&](const std::string& prefix) {
        std::vector<std::string> texts;
        for (const auto& suffix : suffixes) {
            texts.push_back(Nuvora::BAM::testing::ReadFile(dir_.File(prefix + suffix)));
        }
        return texts;
    };
    // The single-worker run is the reference. Every later run must reproduce its outputs exactly.
    ASSERT_EQ(Cluster({}, dir_.File("j1"), "1").status, 0);
    const auto expected = outputs("j1");
    // The passed sequences must not be empty, or the comparisons below would prove nothing.
    EXPECT_FALSE(expected[1].empty());
    // Read files without reads, as a demultiplexer writes them for a barcode
    // that got none, have no index (none can be made) and change nothing.
    const std::string empty = dir_.Write("empty.fastq", "");
    const std::string nothing = dir_.Write("nothing.fastq", "");
    // bgzip replaces the empty file with a compressed one, so the list names it with ".gz" added.
    Nuvora::BAM::testing::RunCommand("bgzip '" + nothing + "'");
    // The extended list is the three usual files plus the two empty ones.
    dir_.Write("with-empty.fofn", Nuvora::BAM::testing::ReadFile(dir_.File("reads.fofn")) + empty +
                                      "\n" + nothing + ".gz\n");
    // Each run is a process of its own, with its own start values.
    for (const auto& [threads, list] : std::vector<std::pair<std::string, std::string>>{
             {"3", "reads.fofn"}, {"8", "reads.fofn"}, {"4", "with-empty.fofn"}}) {
        const std::string prefix = "j" + threads;
        const auto run = Cluster({}, dir_.File(prefix), threads, list);
        ASSERT_EQ(run.status, 0) << run.err;
        const auto texts = outputs(prefix);
        for (size_t i = 0; i < suffixes.size(); ++i) {
            EXPECT_TRUE(texts[i] == expected[i])
                << suffixes[i] << " differs at -j " << threads << " with " << list;
        }
        for (const std::string& file : {empty, nothing + ".gz"}) {
            // At the default level only WARN lines are logged.
            const std::string warning = " -|- Read file " + file + " holds no reads.\n";
            // The "holds no reads" warning must appear for each empty file exactly when the list
            // names it.
            EXPECT_EQ(run.err.find(warning) != std::string::npos, list == "with-empty.fofn")
                << list << "\n"
                << run.err;
        }
    }
}

TEST_F(ClusterExampleTest, PrefixInMissingDirectoryLeavesNoOutput)
{
    // The prefix's folder does not exist. The run must fail with status 1, log a KivRunner error
    // naming that folder, and not create it.
    const auto run = Cluster({"--log-file", dir_.File("run.log")}, dir_.File("missing/run"));
    EXPECT_EQ(run.status, 1);
    const std::string log = Nuvora::BAM::testing::ReadFile(dir_.File("run.log"));
    EXPECT_NE(log.find(" -|- ERROR -|- KivRunner -|- "), std::string::npos) << log;
    EXPECT_NE(log.find("output directory does not exist: " + dir_.File("missing")),
              std::string::npos)
        << log;
    EXPECT_FALSE(fs::exists(dir_.File("missing")));
}

TEST_F(ClusterExampleTest, LinksUnderTheOutputNamesAreReplacedNotWrittenThrough)
{
    const std::string victim = (kData / "sample2.fastq").string();
    const std::string copy = dir_.File("victim.fastq");
    // A copy of an input stands as the link target, so a write through the link would show as
    // changed bytes.
    fs::copy_file(victim, copy);
    const std::string before = Nuvora::BAM::testing::ReadFile(copy);
    const std::string prefix = dir_.File("run");
    fs::create_symlink(copy, prefix + "_passed_cluster_sequences.fasta");
    // A link that points nowhere: writing through it would create the "nowhere" file.
    fs::create_symlink(dir_.File("nowhere"), prefix + "_failed_cluster_sequences.fasta");
    // A name another run may have used for a temporary file is left alone.
    fs::create_symlink(copy, prefix + "_read_info.txt.tmp");

    const auto run = Cluster({}, prefix);
    ASSERT_EQ(run.status, 0) << run.err;
    // The linked input is unchanged and no file appeared at the dangling target. This shows the
    // links were replaced, not followed.
    EXPECT_EQ(Nuvora::BAM::testing::ReadFile(copy), before);
    EXPECT_FALSE(fs::exists(dir_.File("nowhere")));
    for (const char* suffix :
         {"_read_info.txt", "_passed_cluster_sequences.fasta", "_failed_cluster_sequences.fasta"}) {
        // symlink_status looks at the name itself, so each output must now be a regular file, not
        // a link.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(prefix + suffix))) << suffix;
    }
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(prefix + "_read_info.txt.tmp")));
    // Apart from the run's own stdout and stderr captures, no temporary or extra file may remain.
    EXPECT_EQ(Entries(),
              (std::set<std::string>{"reads.fofn", "stdout.txt", "stderr.txt", "victim.fastq",
                                     "run_read_info.txt", "run_read_info.txt.tmp",
                                     "run_passed_cluster_sequences.fasta",
                                     "run_failed_cluster_sequences.fasta"}));
    EXPECT_FALSE(ReadClusterFasta(prefix + "_passed_cluster_sequences.fasta").empty());
}

TEST_F(ClusterExampleTest, OutputsThatWouldReplaceAnInputOrANodeAreRefusedBeforeAnyWork)
{
    // Clustering again with the last consensus as guides, under the same prefix.
    const std::string guides = dir_.File("again_passed_cluster_sequences.fasta");
    // The copied guides have the very name the "again" prefix gives its passed output. The copied
    // index keeps the guides usable as input.
    fs::copy_file(kData / "guides.fasta", guides);
    fs::copy_file(kData / "guides.fasta.fai", guides + ".fai");
    const std::string guideBytes = Nuvora::BAM::testing::ReadFile(guides);
    ASSERT_EQ(::mkfifo(dir_.File("fifo_read_info.txt").c_str(), 0644), 0);
    // The node is made with this device number. Reading it back later shows the node was neither
    // replaced nor rewritten.
    const dev_t null = makedev(1, 3);
    ASSERT_EQ(
        ::mknod(dir_.File("dev_failed_cluster_sequences.fasta").c_str(), S_IFCHR | 0644, null), 0);
    const std::vector<std::pair<std::string, std::string>> table{
        {"again", "output file " + guides + " is the input file " + guides},
        {"fifo", dir_.File("fifo_read_info.txt") + " exists and is not a regular file"},
        {"dev",
         dir_.File("dev_failed_cluster_sequences.fasta") + " exists and is not a regular file"}};
    for (const auto& [prefix, message] : table) {
        // These runs pass no -j. They fail on the output check, so a thread count does not matter.
        const auto run = Nuvora::Selvo::testing::RunTovra(
            dir_, {"cluster", guides, dir_.File("reads.fofn"), dir_.File(prefix)});
        EXPECT_EQ(run.status, 1) << prefix;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
    // The refused runs leave the guides byte-identical, the FIFO still a FIFO, and the device node
    // unchanged. No output was created, so the check comes before any work.
    EXPECT_EQ(Nuvora::BAM::testing::ReadFile(guides), guideBytes);
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir_.File("fifo_read_info.txt"))));
    struct stat node {};
    ASSERT_EQ(::lstat(dir_.File("dev_failed_cluster_sequences.fasta").c_str(), &node), 0);
    EXPECT_TRUE(S_ISCHR(node.st_mode));
    EXPECT_EQ(node.st_rdev, null);
    EXPECT_EQ(Entries(),
              (std::set<std::string>{"reads.fofn", "stdout.txt", "stderr.txt",
                                     "again_passed_cluster_sequences.fasta",
                                     "again_passed_cluster_sequences.fasta.fai",
                                     "fifo_read_info.txt", "dev_failed_cluster_sequences.fasta"}));
}

TEST_F(ClusterExampleTest, LogAndAlarmsFilesThatAreFilesOfTheRunAreRefusedUntouched)
{
    // sample2.fastq has no ".fai" and sample1.fastq.gz no ".gzi" yet: a log
    // there would be taken for the index by the next run.
    std::string list;
    for (const std::string name :
         {"guides.fasta", "guides.fasta.fai", "sample1.fastq.gz", "sample1.fastq.gz.fai",
          "sample2.fastq", "sample3.fastq", "sample3.fastq.fai"}) {
        fs::copy_file(kData / name, dir_.File(name));
        // The list names only the read files, not their indexes. This leaves sample2.fastq with no
        // ".fai" and sample1.fastq.gz with no ".gzi".
        if (name.starts_with("sample") && !name.ends_with(".fai")) list += dir_.File(name) + "\n";
    }
    const std::string guides = dir_.File("guides.fasta");
    const std::string fofn = dir_.Write("copies.fofn", list);
    // An output already on disk from an earlier run is also refused as a log target.
    const std::string earlier = dir_.Write("o_read_info.txt", "the earlier table");
    fs::create_directory(dir_.File("sub"));
    // The link's target is relative, so it resolves to n_read_info.txt in the test folder.
    fs::create_symlink("n_read_info.txt", dir_.File("lnk"));  // to an output not made yet
    // Lists that name their files whatever else is wrong with them.
    const std::string gapFofn =
        dir_.Write("gap.fofn", dir_.File("sample1.fastq.gz") + "\n\n" + dir_.File("sample2.fastq"));
    const std::string gapGuides = dir_.Write("guides.fofn", guides + "\n\n");
    // A listed read reached through a link: the tools look for the index of
    // either name.
    fs::create_symlink("sample2.fastq", dir_.File("lnk.fastq"));
    const std::string linkedFofn = dir_.Write("linked.fofn", dir_.File("lnk.fastq") + "\n");
    // A read file without reads needs no index, yet its index name is kept
    // free all the same.
    const std::string emptyFofn = dir_.Write(
        "empty.fofn", dir_.File("sample3.fastq") + "\n" + dir_.Write("empty.fastq", "") + "\n");
    fs::create_directory(dir_.File("alias"));
    // A listed "-" is the file of that name, not the standard input.
    fs::copy_file(kData / "sample2.fastq", dir_.File("-"));
    const std::string dashFofn = dir_.Write("dash.fofn", "-\n");
    // The system reads a listed name up to a NUL byte.
    const std::string nul(1, '\0');
    const std::string nulFofn = dir_.Write("nul.fofn", dir_.File("sample2.fastq") + nul + "\n");
    const std::string longNulFofn =
        dir_.Write("long.fofn", dir_.File("sample2.fastq") + nul + std::string(5000, 'x') + "\n");
    const std::string nulGuides = dir_.Write("nulguides.fofn", guides + nul + "\n");
    const std::set<std::string> runOwn{"stdout.txt", "stderr.txt"};
    // This snapshot of every file except the runs' own captures shows that a refused run changed
    // nothing.
    const auto before = dir_.Contents(runOwn);

    // Runs start in the test's folder, so relative names are its files;
    // "gone" runs start in a folder of it that was removed, "alias" runs
    // where "alias" is a bind mount of it.
    struct Row {
        std::string target;
        std::string what;  ///< the run's file it is, as the message names it
        std::string prefix = "o";
        std::vector<std::string> options = {};
        std::string guideInput = {};  ///< the guides when empty
        std::string readInput = {};   ///< the copies' list when empty
        std::string where = {};
    };
    // Each row gives a log or alarms target and how the message names the run file it collides
    // with. The rows cover outputs not yet made, spelled as relative, absolute, through "..",
    // under a different prefix spelling, or through a link. They also cover index names of inputs,
    // DEBUG graph outputs, and files named by lists that are otherwise invalid.
    const std::vector<Row> rows{
        {guides, "input file " + guides},
        {dir_.File("sample3.fastq"), "input file " + dir_.File("sample3.fastq")},
        {dir_.File("sample3.fastq.fai"), "input file " + dir_.File("sample3.fastq.fai")},
        {fofn, "input file " + fofn},
        {earlier, "output file o_read_info.txt"},
        // Every spelling of an output not made yet.
        {"./n_read_info.txt", "output file n_read_info.txt", "n"},
        {dir_.File("n_passed_cluster_sequences.fasta"),
         "output file n_passed_cluster_sequences.fasta", "n"},
        {"sub/../n_failed_cluster_sequences.fasta", "output file n_failed_cluster_sequences.fasta",
         "n"},
        {"n_read_info.txt", "output file ./n_read_info.txt", "./n"},
        {"lnk", "output file n_read_info.txt", "n"},
        // Index names of inputs, whether or not the index exists.
        {"./sample2.fastq.fai", "input file " + dir_.File("sample2.fastq.fai")},
        {"./sample1.fastq.gz.gzi", "input file " + dir_.File("sample1.fastq.gz.gzi")},
        // At DEBUG each locus graph is an output.
        {"./sample2.fastq_locus1.dot",
         "output file " + dir_.File("sample2.fastq_locus1.dot"),
         "o",
         {"--log-level", "DEBUG"}},
        // Every line of a list that is not valid is a file of the run.
        {"sample2.fastq", "input file " + dir_.File("sample2.fastq"), "o", {}, "", gapFofn},
        {"guides.fasta.fai", "input file " + guides + ".fai", "o", {}, gapGuides},
        {"sample2.fastq.fai",
         "input file " + dir_.File("sample2.fastq.fai"),
         "o",
         {},
         "",
         linkedFofn},
        {"empty.fastq.fai", "input file " + dir_.File("empty.fastq.fai"), "o", {}, "", emptyFofn},
        {"./-", "input file -", "o", {}, "", dashFofn},
        {"./-.fai", "input file -.fai", "o", {}, "", dashFofn},
        {"sample2.fastq.fai", "input file " + dir_.File("sample2.fastq.fai"), "o", {}, "", nulFofn},
        {"sample2.fastq", "input file " + dir_.File("sample2.fastq"), "o", {}, "", longNulFofn},
        {"guides.fasta.fai", "input file " + guides + ".fai", "o", {}, nulGuides},
        // The system, not the text, says where a name leads.
        {"../n_read_info.txt", "output file ../n_read_info.txt", "../n", {}, "", "", "gone"},
        {"../sample2.fastq.fai",
         "input file " + dir_.File("sample2.fastq.fai"),
         "o",
         {},
         "",
         "",
         "gone"},
        {"alias/n_read_info.txt", "output file n_read_info.txt", "n", {}, "", "", "alias"},
    };
    const bool mayMount = Nuvora::Selvo::testing::MayBindMount();
    // Every row runs twice, once as the log file and once as the alarms file. The message names
    // which kind collided.
    for (const auto& [option, kind] : {std::pair{"--log-file", "log"}, {"--alarms", "alarms"}}) {
        for (const Row& row : rows) {
            // Bind-mount rows run only where the test may mount. The note further down says when
            // they were skipped.
            if (row.where == "alias" && !mayMount) continue;
            std::vector<std::string> args{"cluster", option, row.target};
            args.insert(args.end(), row.options.begin(), row.options.end());
            args.insert(args.end(), {row.guideInput.empty() ? guides : row.guideInput,
                                     row.readInput.empty() ? fofn : row.readInput, row.prefix});
            const auto run =
                row.where == "gone"
                    ? Nuvora::Selvo::testing::RunTovraInRemovedFolder(dir_, dir_.File("gone"), args)
                : row.where == "alias"
                    ? Nuvora::Selvo::testing::RunTovraWithBindMount(dir_, dir_.Path().string(),
                                                                    dir_.File("alias"), args)
                    : Nuvora::Selvo::testing::RunTovra(dir_, args, dir_.Path().string());
            EXPECT_EQ(run.status, 1) << option << " " << row.target;
            // The whole standard error must be exactly this one line, so a refused run writes
            // nothing else there.
            EXPECT_EQ(run.err, std::string{"tovra cluster ERROR: "} + kind + " file " + row.target +
                                   " is the " + row.what + "\n");
            EXPECT_TRUE(dir_.Contents(runOwn) == before) << option << " " << row.target;
        }
    }
    if (!mayMount)
        std::cout << "Note: this test may not mount; the bind-mount rows were skipped.\n";
    // Neither may be the other, however spelled.
    const auto both = Nuvora::Selvo::testing::RunTovra(
        dir_, {"cluster", "--log-file", "x.log", "--alarms", "./x.log", guides, fofn, "o"},
        dir_.Path().string());
    EXPECT_EQ(both.status, 1);
    // The message names both files as spelled, the log first.
    EXPECT_EQ(both.err, "tovra cluster ERROR: log file x.log is the alarms file ./x.log\n");
    EXPECT_TRUE(dir_.Contents(runOwn) == before);

    // A log or alarms file that standard error already appends to (a
    // workflow's log of the steps before) is written through it: what it
    // held stays, the run's lines follow. An alarms file that cannot be
    // written says why.
    const std::string appLog = dir_.File("app.log");
    const std::string earlierLog = "earlier 1\nearlier 2\n";
    // Each run fails because gapFofn has a blank line. After the earlier lines in app.log comes
    // each run's expected text: the empty-line error, the start of the alarms JSON when alarms
    // share the stream, or the reason /dev/full could not be written.
    const std::vector<std::pair<std::vector<std::string>, std::string>> appended{
        {{"--log-file", "/dev/stderr"}, "Empty line.\n"},
        {{"--log-file", appLog}, "Empty line.\n"},
        {{"--alarms", "/dev/fd/2"}, "Empty line.\n[\n    {"},
        {{"--log-file", "/proc/self/fd/2", "--alarms", appLog}, "Empty line.\n[\n    {"},
        {{"--alarms", "/dev/full"},
         "Empty line.\ntovra cluster ERROR: could not write alarms file '/dev/full'\n  reason: " +
             std::string{std::strerror(ENOSPC)} +
             "\n  the run failed; its error is in the log only\n"},
    };
    for (const auto& [options, after] : appended) {
        // Systems without /dev/full skip only that case.
        if (options.back() == "/dev/full" && !fs::exists("/dev/full")) continue;
        // Each case first resets app.log to the two earlier lines. The check then shows the run's
        // first line comes right after them, with nothing overwritten.
        std::ofstream{appLog} << earlierLog;
        std::vector<std::string> args{"cluster", "--log-level", "INFO"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {guides, gapFofn, dir_.File("o")});
        const auto run = Nuvora::Selvo::testing::RunTovraAppendingErrorTo(dir_, appLog, args);
        EXPECT_EQ(run.status, 1) << options.back();
        const std::string log = Nuvora::BAM::testing::ReadFile(appLog);
        EXPECT_TRUE(log.starts_with(earlierLog + ">|> ")) << options.back() << "\n" << log;
        EXPECT_NE(log.find(" -|- FATAL -|- "), std::string::npos) << log;
        EXPECT_NE(log.find(after), std::string::npos) << options.back() << "\n" << log;
        // app.log is left out because it is expected to grow. Everything else must be as it was.
        EXPECT_TRUE(dir_.Contents({"stdout.txt", "stderr.txt", "app.log"}) == before);
    }

    // A file of its own still takes the log, early failures included.
    const auto run = Nuvora::Selvo::testing::RunTovra(
        dir_, {"cluster", "--log-file", dir_.File("run.log"), guides, fofn, dir_.File("o")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(Nuvora::BAM::testing::ReadFile(dir_.File("run.log")).find("sample1.fastq.gz.gzi"),
              std::string::npos);
}

TEST_F(ClusterExampleTest, EachListIsReadOnceAndNamesTheFilesTheSystemOpens)
{
    const std::vector<std::string> suffixes{"_read_info.txt", "_passed_cluster_sequences.fasta",
                                            "_failed_cluster_sequences.fasta"};
    const auto outputs = [&](const std::string& prefix) {
        std::string texts;
        for (const auto& suffix : suffixes)
            texts += Nuvora::BAM::testing::ReadFile(dir_.File(prefix + suffix)) + "\n--\n";
        return texts;
    };
    ASSERT_EQ(Cluster({}, dir_.File("plain")).status, 0);
    const std::string guides = (kData / "guides.fasta").string();
    const auto shell = [&](const std::string& command) {
        // The command runs from the test folder. An exit status is returned only for a normal
        // exit, and anything else, such as a signal, gives -1.
        const int status = std::system(("cd '" + dir_.Path().string() + "' && " + command).c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The timeout keeps a run stuck on a pipe from hanging the suite.
    const std::string tovra = std::string{"timeout 300 '"} + TOVRA_BINARY + "' cluster ";

    // A named pipe as the read list: written once, read once.
    ASSERT_EQ(::mkfifo(dir_.File("f.fofn").c_str(), 0644), 0);
    // The background writer feeds the list through the FIFO once. Matching outputs show the run
    // read the list exactly once and missed nothing.
    EXPECT_EQ(shell("(timeout 300 sh -c 'cat reads.fofn >f.fofn' &) && " + tovra + "-j 4 '" +
                    guides + "' f.fofn pipe 2>pipe.err"),
              0)
        << Nuvora::BAM::testing::ReadFile(dir_.File("pipe.err"));
    EXPECT_TRUE(outputs("pipe") == outputs("plain"));

    // A listed "-" is the file of that name: the standard input, which the
    // run does not read, may be the log file. No reader takes the name.
    fs::copy_file(kData / "sample3.fastq", dir_.File("-"));
    dir_.Write("dash.fofn", "-\n");
    dir_.Write("u.log", "earlier");
    // Standard input comes from u.log, the log file itself. The run must not read it, and dash.err
    // stays empty because every line goes to the log.
    EXPECT_EQ(shell(tovra + "--log-file u.log '" + guides + "' dash.fofn dash <u.log 2>dash.err"),
              1);
    EXPECT_EQ(Nuvora::BAM::testing::ReadFile(dir_.File("dash.err")), "");
    EXPECT_NE(
        Nuvora::BAM::testing::ReadFile(dir_.File("u.log"))
            .find("tovra cluster ERROR: dash.fofn, line 1: [rellix] FASTQ reader ERROR: not a "
                  "recognized FASTQ extension:\n  file: -\n"),
        std::string::npos)
        << Nuvora::BAM::testing::ReadFile(dir_.File("u.log"));

    // A line with a NUL byte is refused with its line; its file's index stays as it was.
    const std::string reads = dir_.File("s3.fastq");
    fs::copy_file(kData / "sample3.fastq", reads);
    fs::copy_file(kData / "sample3.fastq.fai", reads + ".fai");
    const std::string index = Nuvora::BAM::testing::ReadFile(reads + ".fai");
    // The second line is the same name followed by a NUL byte. The error must name that line.
    dir_.Write("nul.fofn", reads + "\n" + reads + std::string(1, '\0') + "\n");
    EXPECT_EQ(shell(tovra + "--log-file nul.log '" + guides + "' nul.fofn nul 2>nul.err"), 1);
    EXPECT_NE(Nuvora::BAM::testing::ReadFile(dir_.File("nul.log"))
                  .find("tovra cluster ERROR: nul.fofn, line 2: the line holds a NUL byte"),
              std::string::npos)
        << Nuvora::BAM::testing::ReadFile(dir_.File("nul.log"));
    // The index is unchanged and no outputs were made, so the list is checked before any reader or
    // index work.
    EXPECT_EQ(Nuvora::BAM::testing::ReadFile(reads + ".fai"), index);
    EXPECT_FALSE(fs::exists(dir_.File("nul_read_info.txt")));
}

TEST_F(ClusterExampleTest, ALogPipeWhoseReaderIsGoneEndsTheRunAndLeavesTheEarlierSet)
{
    ASSERT_EQ(Cluster({"--skip-consensus"}, dir_.File("run")).status, 0);
    const std::set<std::string> runOwn{"stdout.txt", "stderr.txt"};
    const auto earlier = dir_.Contents(runOwn);

    // As "tovra cluster ... 2>&1 | grep -m1 ..." does: the reader takes the
    // first line and goes.
    const std::string command =
        std::string{"'"} + TOVRA_BINARY + "' cluster --log-level INFO -j 4 '" +
        (kData / "guides.fasta").string() + "' '" + dir_.File("reads.fofn") + "' '" +
        dir_.File("run") + "' 2>&1 | head -n 1 >/dev/null; echo ${PIPESTATUS[0]}";
    const std::string script = dir_.Write("pipe.sh", command);
    FILE* shell = ::popen(("bash '" + script + "'").c_str(), "r");
    ASSERT_NE(shell, nullptr);
    // The buffer is zeroed so that the compared string is terminated even if fgets reads less.
    char status[16] = {};
    ASSERT_NE(std::fgets(status, sizeof status, shell), nullptr);
    ::pclose(shell);
    EXPECT_EQ(std::string{status}, "141\n");  // ended by SIGPIPE
    // The helper script is removed so that the folder listing below compares only the run's files.
    fs::remove(script);
    // The killed run must leave the earlier outputs exactly as they were, with no partial set and
    // no temporary files.
    EXPECT_TRUE(dir_.Contents(runOwn) == earlier);
    EXPECT_EQ(Entries(),
              (std::set<std::string>{"reads.fofn", "stdout.txt", "stderr.txt", "run_read_info.txt",
                                     "run_passed_cluster_sequences.fasta",
                                     "run_failed_cluster_sequences.fasta"}));
}

TEST_F(ClusterExampleTest, ALogFileThatCannotBeWrittenKeepsTheOutputsAndEndsWithStatusOne)
{
    const std::string full = "/dev/full";
    // Without /dev/full the test is skipped rather than failed.
    if (!fs::exists(full)) GTEST_SKIP() << "no " << full;
    const auto run =
        Cluster({"--skip-consensus", "--log-level", "INFO", "--log-file", full}, dir_.File("full"));
    EXPECT_EQ(run.status, 1);
    // The lines went to standard error, then why the log failed and what the
    // run left.
    EXPECT_NE(run.err.find("Welcome to tovra."), std::string::npos) << run.err;
    // Standard error must end with the reason the log could not be written. It states that the
    // outputs were written and that log lines went to standard error from the first failed write.
    EXPECT_TRUE(run.err.ends_with("tovra cluster ERROR: could not write log file '" + full +
                                  "'\n  reason: " + std::strerror(ENOSPC) +
                                  "\n  the run's outputs were written; its log lines went to "
                                  "standard error from the first one that could not be written\n"))
        << run.err;
    ASSERT_EQ(Cluster({"--skip-consensus"}, dir_.File("plain")).status, 0);
    for (const std::string suffix :
         {"_read_info.txt", "_passed_cluster_sequences.fasta", "_failed_cluster_sequences.fasta"}) {
        // The outputs match a run with no log file, so the log failure changed only the exit
        // status.
        EXPECT_EQ(Nuvora::BAM::testing::ReadFile(dir_.File("full" + suffix)),
                  Nuvora::BAM::testing::ReadFile(dir_.File("plain" + suffix)))
            << suffix;
    }
}

TEST_F(ClusterExampleTest, ConcurrentRunsWithOnePrefixLeaveOneRunsCompleteSet)
{
    const std::vector<std::string> suffixes{"_read_info.txt", "_passed_cluster_sequences.fasta",
                                            "_failed_cluster_sequences.fasta"};
    const auto outputs = [&](const std::string& prefix) {
        std::string texts;
        for (const auto& suffix : suffixes) {
            // NUL separators keep different splits of the same bytes across the three files from
            // comparing equal.
            texts += Nuvora::BAM::testing::ReadFile(dir_.File(prefix + suffix)) + '\0';
        }
        return texts;
    };
    const std::vector<std::vector<std::string>> options{{}, {"--skip-consensus"}};
    std::vector<std::string> alone;
    for (size_t i = 0; i < options.size(); ++i) {
        const std::string prefix = "alone" + std::to_string(i);
        ASSERT_EQ(Cluster(options[i], dir_.File(prefix), "2").status, 0);
        alone.push_back(outputs(prefix));
    }
    // The two option sets must give different outputs, or a mixed set could not be told from a
    // complete one.
    ASSERT_NE(alone[0], alone[1]);

    const auto command = [&](size_t i) {
        std::string text = std::string{"'"} + TOVRA_BINARY + "' cluster -j 2";
        for (const auto& option : options[i]) text += " '" + option + "'";
        text += " '" + (kData / "guides.fasta").string() + "' '" + dir_.File("reads.fofn") + "' '" +
                dir_.File("same") + "' >/dev/null 2>'" + dir_.File("err" + std::to_string(i)) +
                "'; echo $? >'" + dir_.File("status" + std::to_string(i)) + "'";
        return "(" + text + ") &";
    };
    for (int round = 0; round < 3; ++round) {
        // wait holds until both background runs end. Three rounds give the race more than one
        // chance to show.
        ASSERT_EQ(std::system((command(0) + command(1) + " wait").c_str()), 0);
        for (size_t i = 0; i < options.size(); ++i) {
            const std::string status =
                Nuvora::BAM::testing::ReadFile(dir_.File("status" + std::to_string(i)));
            // Either run may fail when the other holds the prefix, but only with status 1.
            EXPECT_TRUE(status == "0\n" || status == "1\n")
                << status << Nuvora::BAM::testing::ReadFile(dir_.File("err" + std::to_string(i)));
        }
        const std::string inPlace = outputs("same");
        // Whatever the timing, the prefix holds exactly one run's complete set, never a mix of the
        // two.
        EXPECT_TRUE(inPlace == alone[0] || inPlace == alone[1]) << "round " << round;
    }
    for (const std::string& entry : Entries()) {
        // No temporary or previous-generation file from either run may be left behind.
        EXPECT_EQ(entry.find(".tmp."), std::string::npos) << entry;
        EXPECT_EQ(entry.find(".previous."), std::string::npos) << entry;
    }
}
