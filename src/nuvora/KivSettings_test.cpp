/*
 * Parses cluster command lines with the real interface and checks the settings built from them.
 * The tests cover every default, values given on the command line (including max-cluster-count,
 * which is accepted but not kept), and the refusal of a negative trim-ends.
 */
#include "nuvora/KivSettings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cli2/CommandLineParser.h"
#include "cli2/Results.h"
#include "nuvora/KivInterface.h"

using namespace Nuvora::Selvo;
using Nuvora::CLI_v2::internal::CommandLineParser;

namespace {

// Puts "cluster" in front of the given options and appends three positionals. The tests show their
// order: guide input, read input, then prefix.
KivSettings Settings(std::vector<std::string> options)
{
    options.insert(options.begin(), "cluster");
    for (const std::string positional : {"guides.fasta", "reads.fastq", "out"}) {
        options.push_back(positional);
    }
    // Using KivInterface here means these tests also check the interface's option names and
    // defaults.
    const CommandLineParser parser{KivInterface()};
    return KivSettings{parser.Parse(options)};
}

}  // namespace

TEST(KivSettingsTest, DefaultsAndPositionals)
{
    const auto s = Settings({});
    EXPECT_EQ(s.filter, 3);
    EXPECT_EQ(s.fixedClusterCount, 10);
    EXPECT_FALSE(s.noIndel);
    EXPECT_FALSE(s.noHpc);
    EXPECT_FALSE(s.skipConsensus);
    EXPECT_FALSE(s.noClusterByLength);
    EXPECT_EQ(s.kmerSize, 31);
    EXPECT_EQ(s.minPathCoverage, 2);
    EXPECT_EQ(s.maxConsensusReads, 100);
    EXPECT_EQ(s.emIterations, 300);
    EXPECT_EQ(s.bubblePathFilter, 0.5);
    EXPECT_EQ(s.minVarFrequency, 0.05);
    EXPECT_EQ(s.minClusterFrequency, 0.1);
    EXPECT_EQ(s.guideInput, "guides.fasta");
    EXPECT_EQ(s.readInput, "reads.fastq");
    EXPECT_EQ(s.prefix, "out");
    EXPECT_EQ(s.offTargetGroups, "");
    EXPECT_EQ(s.trimEnds, 20);
    EXPECT_EQ(s.minClusterReadCount, 5);
    EXPECT_EQ(s.maxAmpliconSize, 15000);
    EXPECT_EQ(s.minReadQv, 20.0f);
    // The thread count depends on the machine, so only its lower bound is checked.
    EXPECT_GE(s.numThreads, 1u);
    EXPECT_EQ(static_cast<int>(s.logLevel), static_cast<int>(Nuvora::Logging::LogLevel::WARN));
}

TEST(KivSettingsTest, GivenValuesIncludingHiddenOptions)
{
    // "--max-cluster-count 99" must parse even though no field keeps it.
    const auto s = Settings({"--filter", "7", "--no-hpc", "--skip-consensus", "--kmer-size", "15",
                             "--min-read-qv", "7.5", "--max-cluster-count", "99",
                             "--off-target-groups", "groups.txt", "--bubble-path-filter", "0.25",
                             "--log-level", "INFO", "--num-threads", "1"});
    EXPECT_EQ(s.filter, 7);
    EXPECT_TRUE(s.noHpc);
    EXPECT_TRUE(s.skipConsensus);
    EXPECT_EQ(s.kmerSize, 15);
    EXPECT_EQ(s.minReadQv, 7.5f);
    EXPECT_EQ(s.offTargetGroups, "groups.txt");
    EXPECT_EQ(s.bubblePathFilter, 0.25);
    EXPECT_EQ(s.numThreads, 1u);
    EXPECT_EQ(static_cast<int>(s.logLevel), static_cast<int>(Nuvora::Logging::LogLevel::INFO));
}

TEST(KivSettingsTest, NegativeTrimEndsIsRefused)
{
    // Zero is the smallest accepted value.
    EXPECT_EQ(Settings({"--trim-ends", "0"}).trimEnds, 0);
    try {
        Settings({"--trim-ends", "-1"});
        // FAIL is reached only if the constructor does not throw.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "option --trim-ends must not be negative, got: -1");
    }
}
