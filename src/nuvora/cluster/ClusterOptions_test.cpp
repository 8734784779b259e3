/*
 * Parses every cluster option and positional-argument definition and checks what the parser makes
 * of the JSON. For options it checks a single name, no hidden names or choices, the value type,
 * the default as printed text and the hidden flag. It also checks the unescaped description and
 * the required flag and types of the positionals. A typo in any JSON key or value fails here
 * instead of at run time.
 */
#include "nuvora/cluster/ClusterOptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace Nuvora::Selvo;
using Nuvora::CLI_v2::OptionValueType;
using Nuvora::CLI_v2::internal::OptionData;
using Nuvora::CLI_v2::internal::PositionalArgumentData;

namespace {

// Prints the parsed default through its stream operator, so 0.05 and 0.5 compare as the text a
// user would see; "(none)" marks an option with no default at all.
std::string Text(const OptionData& data)
{
    if (!data.defaultValue) return "(none)";
    std::ostringstream out;
    out << *data.defaultValue;
    return out.str();
}

}  // namespace

TEST(ClusterOptionsTest, NamesTypesDefaultsAndVisibility)
{
    using T = OptionValueType;
    struct Case {
        const Nuvora::CLI_v2::Option& option;
        std::string name;
        OptionValueType type;
        std::string defaultText;
        bool hidden;
    };
    // One row per option. "double" in the JSON is expected as FLOAT, and off-target-groups, which
    // has no default key, is expected to print empty rather than "(none)".
    const std::vector<Case> table{
        {ClusterOptions::BubblePathFilter, "bubble-path-filter", T::FLOAT, "0.5", true},
        {ClusterOptions::Filter, "filter", T::INT, "3", false},
        {ClusterOptions::TrimEnds, "trim-ends", T::INT, "20", false},
        {ClusterOptions::KmerSize, "kmer-size", T::INT, "31", true},
        {ClusterOptions::NoIndel, "no-indel", T::BOOL, "false", true},
        {ClusterOptions::MinVarFrequency, "min-var-frequency", T::FLOAT, "0.05", false},
        {ClusterOptions::NoHpc, "no-hpc", T::BOOL, "false", true},
        {ClusterOptions::MinPathCoverage, "min-path-coverage", T::INT, "2", true},
        {ClusterOptions::FixedClusterCount, "fixed-cluster-count", T::INT, "10", false},
        {ClusterOptions::MaxClusterCount, "max-cluster-count", T::INT, "10", true},
        {ClusterOptions::EmIterations, "em-iterations", T::INT, "300", false},
        {ClusterOptions::NoClusterByLength, "no-cluster-by-length", T::BOOL, "false", false},
        {ClusterOptions::MinClusterFrequency, "min-cluster-frequency", T::FLOAT, "0.1", false},
        {ClusterOptions::MinClusterReadCount, "min-cluster-read-count", T::INT, "5", false},
        {ClusterOptions::MaxConsensusReads, "max-consensus-reads", T::INT, "100", false},
        {ClusterOptions::SkipConsensus, "skip-consensus", T::BOOL, "false", true},
        {ClusterOptions::OffTargetGroups, "off-target-groups", T::STRING, "", false},
        {ClusterOptions::MaxAmpliconSize, "max-amplicon-size", T::INT, "15000", false},
        {ClusterOptions::MinReadQv, "min-read-qv", T::FLOAT, "20", false},
    };
    for (const auto& c : table) {
        const OptionData data{c.option};
        EXPECT_EQ(data.names, std::vector<std::string>{c.name});
        EXPECT_TRUE(data.hiddenNames.empty()) << c.name;
        EXPECT_TRUE(data.choices.empty()) << c.name;
        EXPECT_EQ(data.type, c.type) << c.name;
        EXPECT_EQ(Text(data), c.defaultText) << c.name;
        EXPECT_EQ(data.hidden, c.hidden) << c.name;
        // The Option object itself reports no default; only the parsed OptionData holds one.
        EXPECT_FALSE(c.option.DefaultValue()) << c.name;
    }
    // A float option with the JSON integer 20 still holds a double.
    EXPECT_EQ(
        Nuvora::CLI_v2::OptionValueToDouble(*OptionData{ClusterOptions::MinReadQv}.defaultValue),
        20.0);
    // The JSON writes this slash as an escape; the parsed description must hold a plain slash.
    EXPECT_EQ(OptionData{ClusterOptions::BubblePathFilter}.description,
              "Read membership in a bubble path, D = (N_readKmers / N_pathKmers ). Reads greater "
              "than D will be kept.");
}

TEST(ClusterOptionsTest, PositionalArguments)
{
    const PositionalArgumentData guide{ClusterOptions::GuideInput};
    const PositionalArgumentData reads{ClusterOptions::ReadInput};
    const PositionalArgumentData prefix{ClusterOptions::Prefix};
    EXPECT_EQ(guide.name, "guide input");
    EXPECT_EQ(guide.type, OptionValueType::FILE);
    EXPECT_EQ(reads.name, "read input");
    EXPECT_EQ(reads.type, OptionValueType::FILE);
    EXPECT_EQ(prefix.name, "prefix");
    // Prefix has no type key in its JSON, yet it parses as STRING.
    EXPECT_EQ(prefix.type, OptionValueType::STRING);
    EXPECT_EQ(prefix.description, "Output prefix for run.");
    for (const auto* arg : {&guide, &reads, &prefix}) EXPECT_TRUE(arg->required);
}
