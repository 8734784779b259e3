// What a dataset reads from its BAM files' headers: the genomic intervals of
// its filters and the sequencing chemistries of its read groups.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "rellix/dataset/DataSet.h"
#include "rellix/testing/BamFiles.h"
#include "rellix/testing/Fixtures.h"
#include "rellix/testing/GenomicIntervals.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::testing::ErrorOf;
using Nuvora::BAM::testing::IntervalsText;
using Nuvora::BAM::testing::TempDirectory;
using Nuvora::BAM::testing::WriteAlignmentFile;

namespace {

// Two read groups whose binding kits, sequencing kits and basecaller versions differ. The first
// test expects them to yield the chemistries "V3" and "V4". The second file of that test keeps
// only the first group.
const std::string ReadGroups{
    "@RG\tID:a0\tPL:NUVORA\tDS:READTYPE=SUBREAD;BINDINGKIT=NB-0310;SEQUENCINGKIT=NS-0320;"
    "BASECALLERVERSION=3.1.0\tPU:m1\n"
    "@RG\tID:b0\tPL:NUVORA\tDS:READTYPE=SUBREAD;BINDINGKIT=NB-0410;SEQUENCINGKIT=NS-0420;"
    "BASECALLERVERSION=4.0.1\tPU:m2\n"};

/// A generic dataset listing the BAM files of the given SAM texts.
DataSet DataSetOf(const TempDirectory& dir, const std::vector<std::string>& samTexts)
{
    DataSet dataset;
    // Each SAM text is written as its own file, reads0.bam, reads1.bam and so on, and listed as
    // one external resource in the order given. An empty vector gives a dataset with no resources.
    for (size_t i = 0; i < samTexts.size(); ++i) {
        const BamFile bam{
            WriteAlignmentFile(dir, "reads" + std::to_string(i) + ".bam", samTexts[i])};
        dataset.ExternalResources().Add(ExternalResource{bam});
    }
    return dataset;
}

// Tells whether the saved XML holds a Filters element, by searching it as plain text. The check
// can be made before and after another call to see whether that call added the element.
bool SavesFilters(const DataSet& dataset)
{
    std::ostringstream xml;
    dataset.SaveToStream(xml, 1);
    return xml.str().find("Filters") != std::string::npos;
}

// One filter keeps records on the named contig, and also requires tstart below the given value
// when one is given. An empty tstart gives a filter on the contig alone.
Filter FilterOn(const std::string& name, const std::string& tstart)
{
    Properties properties;
    properties.Add(Property{"rname", name, "="});
    if (!tstart.empty()) properties.Add(Property{"tstart", tstart, "<"});
    Filter filter;
    filter.Properties(properties);
    return filter;
}

}  // namespace

TEST(DataSetIntervalsTest, FiltersSelectRegionsOfTheBamFilesSequences)
{
    const TempDirectory dir;
    const std::string hd = "@HD\tVN:1.6\tSO:unknown\tnv:3.0.7\n";
    // The second text is cut before the second "@RG". The search starts at position 1, so it skips
    // the first group's own "@RG" at position 0.
    DataSet dataset = DataSetOf(
        dir, {hd + "@SQ\tSN:chr2\tLN:500\n@SQ\tSN:chr10\tLN:1000\n" + ReadGroups,
              hd + "@SQ\tSN:chr2\tLN:500\n" + ReadGroups.substr(0, ReadGroups.find("@RG", 1))});

    ASSERT_FALSE(SavesFilters(dataset));
    // With no filters, each contig of each file counts whole, at its @SQ length. chr2 appears once
    // even though both files list it.
    EXPECT_EQ(IntervalsText(dataset.GenomicIntervals()), "chr10:0-1000 chr2:0-500");
    EXPECT_TRUE(SavesFilters(dataset));  // the accessor added an empty one

    dataset.Filters().Add(FilterOn("chr2", "100"));
    dataset.Filters().Add(FilterOn("chr2", "50"));
    // Two filters on chr2 give one interval ending at 100, the wider of the two bounds. chr10,
    // which no filter names, drops out.
    EXPECT_EQ(IntervalsText(dataset.GenomicIntervals()), "chr2:0-100");

    // Both files carry the first read group, yet the set holds each chemistry once.
    EXPECT_EQ(dataset.SequencingChemistries(), (std::set<std::string>{"V3", "V4"}));
}

TEST(DataSetIntervalsTest, DataSetsWithoutOrWithForeignBamFiles)
{
    const TempDirectory dir;
    DataSet empty;
    EXPECT_TRUE(empty.GenomicIntervals().empty());
    EXPECT_TRUE(empty.SequencingChemistries().empty());
    // A filter naming a contig that no BAM header lists fails only when the intervals are asked
    // for. With no BAM files at all, any contig fails.
    empty.Filters().Add(FilterOn("chr1", ""));
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { empty.GenomicIntervals(); }),
              "[rellix] dataset ERROR: could not find contig 'chr1' in BAM files");

    // This @HD line lacks the nv tag that the first test's header carries, and asking for
    // chemistries then throws.
    const DataSet foreign = DataSetOf(dir, {"@HD\tVN:1.6\tSO:unknown\n" + ReadGroups});
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { foreign.SequencingChemistries(); }),
              "[rellix] dataset ERROR: only Nuvora BAMs are supported for fetching chemistry info");
}
