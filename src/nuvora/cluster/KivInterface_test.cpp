/*
 * Runs the tool through RunTovra in a temporary folder and checks what its "--help" and
 * "--version" options print, along with their exit status.
 */
#include "nuvora/cluster/KivInterface.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "nuvora/cluster/testing/RunTovra.h"

using namespace Nuvora::Selvo::testing;
using Nuvora::BAM::testing::TempDirectory;

TEST(KivInterfaceTest, HelpShowsTheGroupsInOrderWithoutHiddenOptions)
{
    const TempDirectory dir;
    const auto run = RunTovra(dir, {"cluster", "--help"});
    EXPECT_EQ(run.status, 0);
    const auto& help = run.out;
    std::vector<std::string> order{"<guide input> <read input> <prefix>",
                                   "guide input",
                                   "read input",
                                   "prefix",
                                   "Placement and Variant Options:",
                                   "--filter",
                                   "--trim-ends",
                                   "--min-var-frequency",
                                   "Clustering Options:",
                                   "--fixed-cluster-count",
                                   "--em-iterations",
                                   "--no-cluster-by-length",
                                   "Consensus Options:",
                                   "--min-cluster-frequency",
                                   "--min-cluster-read-count",
                                   "--max-consensus-reads",
                                   "--off-target-groups",
                                   "General Options:",
                                   "--max-amplicon-size",
                                   "--min-read-qv",
                                   "--help",
                                   "--version",
                                   "--num-threads",
                                   "--log-level",
                                   "--log-file"};
    // `at` moves past each text that is found, so every entry must appear after the one before it.
    // A missing entry, or one out of order, fails and prints the whole help.
    size_t at = 0;
    for (const auto& text : order) {
        const auto found = help.find(text, at);
        ASSERT_NE(found, std::string::npos) << text << "\n" << help;
        at = found + text.size();
    }
    // These options belong to groups in KivInterface, yet none of their names may appear anywhere
    // in the help.
    for (const std::string hidden : {"bubble-path-filter", "kmer-size", "no-indel", "no-hpc",
                                     "min-path-coverage", "max-cluster-count", "skip-consensus"}) {
        EXPECT_EQ(help.find(hidden), std::string::npos) << hidden;
    }
}

TEST(KivInterfaceTest, VersionCarriesTheCommit)
{
    const TempDirectory dir;
    const auto run = RunTovra(dir, {"cluster", "--version"});
    EXPECT_EQ(run.status, 0);
    // The whole output must match: the tool name, a three-part version number, and a commit of
    // seven lower-case hex digits in parentheses, followed by a single newline.
    EXPECT_TRUE(
        std::regex_match(run.out, std::regex{"tovra cluster 0\\.1\\.2 \\(commit [0-9a-f]{7}\\)\n"}))
        << run.out;
}
