/*
 * Checks that KivSettings, built from a parsed "cluster" command line, takes the interface's
 * defaults, takes given values, and refuses values that do not fit their fields. Settings() turns
 * a list of options into a full command line, parses it with the tool's own interface and builds
 * the settings from the results. The refusal table compares the whole text of each
 * std::runtime_error, so it pins down which rule IntOption, FractionOption or FloatOption picks
 * for each bad value.
 */
#include "nuvora/cluster/KivSettings.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cli2/CommandLineParser.h"
#include "cli2/Results.h"
#include "nuvora/cluster/KivInterface.h"

using namespace Nuvora::Selvo;
using Nuvora::CLI_v2::internal::CommandLineParser;

namespace {

// The given options sit between the subcommand and the three positionals, in the order guides,
// reads, prefix; DefaultsAndPositionals checks that each lands in its field.
KivSettings Settings(std::vector<std::string> options)
{
    options.insert(options.begin(), "cluster");
    for (const std::string positional : {"guides.fasta", "reads.fastq", "out"}) {
        options.push_back(positional);
    }
    const CommandLineParser parser{KivInterface()};
    // The constructor throws here for a refused value, which lets the refusal loop catch it around
    // Settings().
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
    EXPECT_EQ(s.guideInput.Argument(), "guides.fasta");
    EXPECT_EQ(s.readInput.Argument(), "reads.fastq");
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
    // --max-cluster-count is accepted and read, but no field holds it, so only a parse without
    // error is tested.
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

TEST(KivSettingsTest, ValuesThatWouldWrapAreRefused)
{
    // The bounds themselves are accepted: 0 for counts, 1 and 32 for the k-mer size, and
    // 2147483647 for a 32-bit field.
    EXPECT_EQ(Settings({"--trim-ends", "0"}).trimEnds, 0);
    EXPECT_EQ(Settings({"--kmer-size", "1"}).kmerSize, 1);
    EXPECT_EQ(Settings({"--kmer-size", "32"}).kmerSize, 32);
    EXPECT_EQ(Settings({"--max-amplicon-size", "2147483647"}).maxAmpliconSize, 2147483647);
    // The ends of the fractions' range, and the least quality.
    for (const std::string end : {"0", "1"}) {
        const auto s = Settings({"--min-var-frequency", end, "--min-cluster-frequency", end,
                                 "--bubble-path-filter", end, "--min-read-qv", "0"});
        EXPECT_EQ(s.minVarFrequency, std::stod(end));
        EXPECT_EQ(s.minClusterFrequency, std::stod(end));
        EXPECT_EQ(s.bubblePathFilter, std::stod(end));
        EXPECT_EQ(s.minReadQv, 0.0f);
    }
    struct Case {
        std::vector<std::string> options;
        std::string error;
    };
    // kmer-size -1 gets "from 1 to 32" rather than "not be negative" because its minimum is 1. The
    // filter value 4294967299 is 2^32 + 3, so cut to its low 32 bits it would read as 3. "3G"
    // reaches the settings as 3000000000. 1e300 is a finite double but above the float maximum,
    // and std::to_chars shows it as 1e+300.
    const std::vector<Case> table{
        {{"--trim-ends", "-1"}, "option --trim-ends must not be negative, got: -1"},
        {{"--kmer-size", "287"}, "option --kmer-size must be at most 32, got: 287"},
        {{"--kmer-size", "0"}, "option --kmer-size must be from 1 to 32, got: 0"},
        {{"--kmer-size", "-1"}, "option --kmer-size must be from 1 to 32, got: -1"},
        {{"--filter", "4294967299"}, "option --filter must be at most 2147483647, got: 4294967299"},
        {{"--filter", "-3"}, "option --filter must not be negative, got: -3"},
        {{"--fixed-cluster-count", "-2"},
         "option --fixed-cluster-count must not be negative, got: -2"},
        {{"--min-path-coverage", "-1"}, "option --min-path-coverage must not be negative, got: -1"},
        {{"--max-consensus-reads", "-5"},
         "option --max-consensus-reads must not be negative, got: -5"},
        {{"--em-iterations", "3G"},
         "option --em-iterations must be at most 2147483647, got: 3000000000"},
        {{"--min-cluster-read-count", "-1"},
         "option --min-cluster-read-count must not be negative, got: -1"},
        {{"--max-amplicon-size", "-100"},
         "option --max-amplicon-size must not be negative, got: -100"},
        {{"--min-read-qv", "1e300"}, "option --min-read-qv must be a finite number, got: 1e+300"},
        // Shown as typed, not rounded to 1.
        {{"--min-var-frequency", "1.0000001"},
         "option --min-var-frequency must be from 0 to 1, got: 1.0000001"},
    };
    // Only std::runtime_error is caught, so any other exception type ends the test as an error.
    for (const auto& [options, error] : table) {
        try {
            Settings(options);
            ADD_FAILURE() << "accepted: " << options[0] << ' ' << options[1];
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), error);
        }
    }
}
