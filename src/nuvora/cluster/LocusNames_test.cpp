/*
 * Table tests for GroupName and SampleName: each row is an input with its expected name, and a
 * failing row prints its input.
 */
#include "nuvora/cluster/LocusNames.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Nuvora::Selvo;

TEST(LocusNamesTest, GroupNameIsTheTextAfterTheFirstBar)
{
    // Only the first bar splits, so "a|b|c" keeps "b|c", and "x|" has an empty group.
    const std::vector<std::pair<std::string, std::string>> table{
        {"locusA_v1|locusA", "locusA"}, {"a|b|c", "b|c"}, {"x|", ""}, {"plain", "plain"},
        {"g2_a|locusB", "locusB"},      {"", ""}};
    for (const auto& [name, group] : table) EXPECT_EQ(GroupName(name), group) << name;
}

TEST(LocusNamesTest, SampleNameFollowsTheDotRuleAfterDroppingCompression)
{
    // "s1.gz.fastq" gives "gz" because compression is dropped only at the end of the name, and
    // dots in directories, as in "dir.v2", are ignored.
    const std::vector<std::pair<std::string, std::string>> table{
        {"/data/run1/sample7.fastq", "sample7"},
        {"/data/lib2.sample7.reads.fastq", "sample7"},
        {"sample7", "sample7"},
        {"/data/", ""},
        {"x.fastq.gz", "x"},
        {"x.fastq", "x"},
        {"lib2.s7.reads.fastq.gz", "s7"},
        {"dir.v2/s1.fq.bgz", "s1"},
        {"s1.gz", "s1"},
        {"s1.gz.fastq", "gz"},
        {"a.b.c", "b"},
    };
    for (const auto& [path, sample] : table) EXPECT_EQ(SampleName(path), sample) << path;
}
