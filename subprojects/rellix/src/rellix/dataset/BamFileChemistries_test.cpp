/*
 * Tests BamFileChemistries on header-only BAM files written to a temporary directory. It checks
 * that chemistries are gathered across files and read groups with each kept once, and that an
 * empty list gives an empty set. It also checks that a file whose @HD line lacks the "nv" tag
 * fails the whole call, and that an unknown kit's exception passes through.
 */
#include "rellix/dataset/BamFileChemistries.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "rellix/header/ChemistryLookup.h"
#include "rellix/testing/BamFiles.h"
#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::internal::BamFileChemistries;
using Nuvora::BAM::testing::ErrorOf;
using Nuvora::BAM::testing::TempDirectory;
using Nuvora::BAM::testing::WriteAlignmentFile;

namespace {

// Builds one @RG line whose DS field carries the binding kit, sequencing kit and basecaller
// version.
std::string ReadGroupLine(const std::string& id, const std::string& bindingKit,
                          const std::string& sequencingKit, const std::string& basecaller)
{
    return "@RG\tID:" + id + "\tPL:NUVORA\tDS:READTYPE=SUBREAD;BINDINGKIT=" + bindingKit +
           ";SEQUENCINGKIT=" + sequencingKit + ";BASECALLERVERSION=" + basecaller + "\tPU:m1\n";
}

/// A BAM file with no records; `hd` is the @HD line's tail after VN.
BamFile HeaderOnlyBam(const TempDirectory& dir, const std::string& name, const std::string& hd,
                      const std::string& readGroups)
{
    // Every header starts with "@HD\tVN:1.6". `hd` supplies the rest of that line, so leaving out
    // "nv:" produces a file of another format.
    return BamFile{WriteAlignmentFile(dir, name, "@HD\tVN:1.6" + hd + "\n" + readGroups)};
}

}  // namespace

TEST(BamFileChemistriesTest, EveryReadGroupOfEveryFileOnce)
{
    const TempDirectory dir;
    const std::string nv = "\tSO:unknown\tnv:3.0.7";
    const BamFile first = HeaderOnlyBam(dir, "a.bam", nv,
                                        ReadGroupLine("b0", "NB-0410", "NS-0420", "4.0.1") +
                                            ReadGroupLine("a0", "NB-0310", "NS-0320", "3.1.0"));
    const BamFile second =
        HeaderOnlyBam(dir, "b.bam", nv, ReadGroupLine("c0", "NB-0310", "NS-0320", "3.2.5"));
    const BamFile foreign = HeaderOnlyBam(dir, "foreign.bam", "\tSO:unknown",
                                          ReadGroupLine("d0", "NB-0310", "NS-0320", "3.1.0"));
    const BamFile unknownKit =
        HeaderOnlyBam(dir, "kit.bam", nv, ReadGroupLine("e0", "NB-9999", "NS-0320", "3.1.0"));

    // Three read groups across two files give a set of two chemistries, each once.
    EXPECT_EQ(BamFileChemistries({first, second}), (std::set<std::string>{"V3", "V4"}));
    EXPECT_TRUE(BamFileChemistries({}).empty());

    // One file of another format fails the whole call, wherever it stands.
    for (const auto& files : {std::vector<BamFile>{first, foreign}, {foreign, second}}) {
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { BamFileChemistries(files); }),
                  "[rellix] dataset ERROR: only Nuvora BAMs are supported for fetching chemistry "
                  "info");
    }
    // Kit "NB-9999" fails the chemistry lookup, and the lookup's exception type reaches the caller
    // unchanged.
    EXPECT_THROW(BamFileChemistries({first, unknownKit}), InvalidSequencingChemistryException);
}
