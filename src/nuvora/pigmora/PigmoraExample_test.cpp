// "tovra cluster" and then "tovra pigmora" on the bundled example, as the
// demo runs them: examples/data/reads.bam holds the example's reads mapped to
// its guides.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "nuvora/cluster/testing/RunTovra.h"
#include "nuvora/pigmora/ClusterTags.h"
#include "nuvora/pigmora/testing/PigmoraOutputs.h"

using namespace Nuvora::Selvo::testing;
using Nuvora::BAM::testing::TempDirectory;
namespace fs = std::filesystem;

TEST(PigmoraExampleTest, ColoursTheMappedReadsOfTheClusterRun)
{
    const fs::path data = fs::path{TOVRA_SOURCE_DIR} / "examples" / "data";
    const TempDirectory dir;
    {
        std::ofstream fofn{dir.File("reads.fofn")};
        for (const char* name : {"sample1.fastq.gz", "sample2.fastq", "sample3.fastq"})
            fofn << (data / name).string() << '\n';
    }
    const std::string prefix = dir.File("demo");
    TovraRun run = RunTovra(dir, {"cluster", "-j", "4", (data / "guides.fasta").string(),
                                  dir.File("reads.fofn"), prefix});
    ASSERT_EQ(run.status, 0) << run.err;

    const std::string in = (data / "reads.bam").string();
    const std::string out = dir.File("demo.bam");
    run = RunTovra(dir, {"pigmora", prefix + "_read_info.txt", in, out});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(out + ".bai"));

    // Every read of the table that the BAM holds carries its guide, cluster
    // and the cluster's colour.
    const auto tags = ColourTags(out);
    std::ifstream table{prefix + "_read_info.txt"};
    size_t listed = 0;
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields{line};
        std::string name, guide, skip, cluster;
        fields >> name >> guide;
        for (int i = 0; i < 6; ++i) fields >> skip;
        fields >> cluster;
        const auto found = tags.find(name);
        if (found == tags.end()) continue;
        ++listed;
        EXPECT_EQ(found->second.first, guide + "_" + cluster);
        EXPECT_EQ(found->second.second, Nuvora::Selvo::ClusterColour(std::stoi(cluster)));
    }
    EXPECT_EQ(listed, tags.size());
    EXPECT_GT(listed, 300u);

    if (!Nuvora::BAM::testing::HaveSamtools()) GTEST_SKIP() << "samtools not installed";
    EXPECT_EQ(std::system(("samtools quickcheck '" + out + "'").c_str()), 0);
    EXPECT_EQ(RecordsWithoutColourTags(dir, out), RecordsWithoutColourTags(dir, in));
}
