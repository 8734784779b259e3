// Datasets over BAM files: resources opened as BAM files, datasets made from
// BAM names, and the document written for one.

#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "rellix/dataset/DataSetIO.h"
#include "rellix/dataset/SubDataSets.h"
#include "rellix/dataset/TypedDataSets.h"
#include "rellix/files/FileUtilities.h"
#include "rellix/testing/BamFiles.h"
#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::testing::ErrorOf;
using Nuvora::BAM::testing::SmallSam;
using Nuvora::BAM::testing::TempDirectory;
using Nuvora::BAM::testing::WriteAlignmentFile;

namespace {

// Replaces the first hd.size() characters of SmallSam, which presumes it begins with exactly that
// coordinate-sorted @HD line. "queryname" yields "@HD\tVN:1.6\tSO:queryname\n", and an empty order
// drops the SO tag.
std::string WithSortOrder(const std::string& order)
{
    std::string sam = SmallSam;
    const std::string hd = "@HD\tVN:1.6\tSO:coordinate\n";
    return sam.replace(0, hd.size(),
                       order.empty() ? "@HD\tVN:1.6\n" : "@HD\tVN:1.6\tSO:" + order + "\n");
}

// Time stamps and generated ids differ between runs.
std::string Masked(const std::string& xml)
{
    // $1 keeps the attribute's name and only its value becomes "*", so the saved file can be
    // compared with a fixed text.
    static const std::regex generated{"(CreatedAt|TimeStampedName|UniqueId)=\"[^\"]*\""};
    return std::regex_replace(xml, generated, "$1=\"*\"");
}

}  // namespace

TEST(DataSetBamTest, ResourcesOpenAsBamFiles)
{
    const TempDirectory dir;
    const std::string bam = WriteAlignmentFile(dir, "reads.bam", SmallSam);

    ExternalResources resources;
    // A resource built from a BamFile gets the subread BAM MetaType checked below, even though
    // this file is coordinate-sorted.
    resources.Add(ExternalResource{BamFile{bam}});
    const std::vector<BamFile> files = resources.BamFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].Filename(), bam);
    EXPECT_EQ(files[0].Header().SortOrder(), "coordinate");
    EXPECT_EQ(files[0].ReferenceName(1), "chr2");
    EXPECT_EQ(resources[0].MetaType(), "Nuvora.SubreadFile.SubreadBamFile");

    const std::string missing = dir.File("missing.bam");
    // The missing file is added after a good one, so BamFiles opens the first and fails on the
    // second, with the system's text for ENOENT in the message.
    resources.Add(ExternalResource{"Nuvora.SubreadFile.SubreadBamFile", missing});
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { resources.BamFiles(); }),
              "[rellix] BAM file ERROR: could not open:\n  file: " + missing +
                  "\n  reason: " + std::strerror(ENOENT));
}

TEST(DataSetBamTest, SortOrderChoosesTheDatasetType)
{
    const TempDirectory dir;
    struct Case {
        std::string order;
        bool alignments;
    };
    for (const Case& c : std::vector<Case>{
             {"coordinate", true}, {"queryname", false}, {"unknown", false}, {"", false}}) {
        // Each case writes its own file, named with ".BAM" in capitals so that suffix matching
        // must ignore case; the empty order writes "readsSAM"-free name "reads.BAM".
        const std::string bam =
            WriteAlignmentFile(dir, "reads" + c.order + ".BAM", WithSortOrder(c.order));
        const auto dataset = DataSetIO::FromUri(bam);
        // Only "coordinate" yields an AlignmentSet; a missing SO tag and unrecognised values give
        // a SubreadSet.
        EXPECT_EQ(dynamic_cast<AlignmentSet*>(dataset.get()) != nullptr, c.alignments) << c.order;
        EXPECT_EQ(dynamic_cast<SubreadSet*>(dataset.get()) != nullptr, !c.alignments) << c.order;
        EXPECT_EQ(dataset->ExternalResources()[0].ResourceId(), bam);
        EXPECT_EQ(dataset->ExternalResources()[0].MetaType(), "Nuvora.SubreadFile.SubreadBamFile");
    }

    // The listed names are written relative, next to the list file. A coordinate-sorted file and a
    // queryname one would mix an AlignmentSet with a SubreadSet, so the merge is refused.
    const std::string mixed = dir.Write("mixed.fofn", "readscoordinate.BAM\nreadsqueryname.BAM\n");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { DataSetIO::FromUri(mixed); }),
              "[rellix] dataset ERROR: cannot merge different dataset types");
    // Two SubreadSets merge: both resources land in the first dataset, and the second becomes its
    // one sub-dataset.
    const std::string same = dir.Write("same.fofn", "readsqueryname.BAM\nreadsunknown.BAM\n");
    const auto merged = DataSetIO::FromUri(same);
    EXPECT_EQ(merged->ExternalResources().ChildCount(), 2u);
    EXPECT_EQ(merged->SubDataSets().ChildCount(), 1u);
}

TEST(DataSetBamTest, DatasetOfABamWritesTheSkeleton)
{
    const TempDirectory dir;
    const std::string bam = WriteAlignmentFile(dir, "reads.bam", WithSortOrder("queryname"));
    const auto dataset = DataSetIO::FromUri(bam);
    const std::string xml = dir.File("reads.subreadset.xml");
    // Path mode 0 on a dataset not read from XML writes the full path, which is why ResourceId is
    // expected to equal bam.
    dataset->SaveToFile(xml, 0);

    // A default NamespaceTable supplies the namespace URIs, so the expected text follows the table
    // instead of spelling them out.
    const NamespaceTable table;
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<nvds:SubreadSet CreatedAt=\"*\" MetaType=\"Nuvora.DataSet.SubreadSet\" "
        "TimeStampedName=\"*\" UniqueId=\"*\" Version=\"3.0.1\" xmlns=\"" +
        table.Entry(SchemaNamespace::DATASETS).Uri() +
        "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" +
        table.Entry(SchemaNamespace::DATASETS).Uri() + "\" xmlns:nvbase=\"" +
        table.Entry(SchemaNamespace::BASE_DATA_MODEL).Uri() + "\" xmlns:nvds=\"" +
        table.Entry(SchemaNamespace::DATASETS).Uri() +
        "\">\n"
        "\t<nvbase:ExternalResources>\n"
        "\t\t<nvbase:ExternalResource CreatedAt=\"*\" "
        "MetaType=\"Nuvora.SubreadFile.SubreadBamFile\" ResourceId=\"" +
        bam +
        "\" TimeStampedName=\"*\" UniqueId=\"*\" Version=\"3.0.1\" />\n"
        "\t</nvbase:ExternalResources>\n"
        "</nvds:SubreadSet>\n";
    EXPECT_EQ(Masked(Nuvora::BAM::testing::ReadFile(xml)), expected);

    if (!Nuvora::BAM::testing::HaveCommand("xmllint")) GTEST_SKIP() << "xmllint is not installed";
    const std::string out = dir.File("xmllint.out");
    // xmllint --noout prints nothing for well-formed XML, so the test requires both a zero exit
    // status and an empty output file.
    EXPECT_EQ(std::system(("xmllint --noout '" + xml + "' > '" + out + "' 2>&1").c_str()), 0);
    EXPECT_EQ(Nuvora::BAM::testing::ReadFile(out), "");
}
