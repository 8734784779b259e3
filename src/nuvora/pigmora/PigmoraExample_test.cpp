// "tovra cluster" and then "tovra pigmora" on the bundled example, as the
// demo runs them: examples/data/reads.bam holds the example's reads mapped to
// its guides.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

namespace {

// The first "```sh" block of the README after the line that starts with
// `heading`, as a user would paste it.
std::string ReadmeSnippet(const std::string& heading)
{
    std::ifstream readme{fs::path{TOVRA_SOURCE_DIR} / "README.md"};
    std::string snippet;
    bool found = false;
    bool inBlock = false;
    for (std::string line; std::getline(readme, line);) {
        if (!found) {
            found = line.rfind(heading, 0) == 0;
        } else if (!inBlock) {
            inBlock = line == "```sh";
        } else if (line == "```") {
            return snippet;
        } else {
            snippet += line + '\n';
        }
    }
    return {};
}

}  // namespace

// The README's snippets, pasted into a shell in a copy of the example's
// folder with the built tovra on the PATH, run to the end, write their
// outputs into results/ and leave every file of the folder as it was.
TEST(PigmoraExampleTest, TheReadmeSnippetsRunAsWrittenInACopyOfTheExample)
{
    if (!Nuvora::BAM::testing::HaveSamtools() || !Nuvora::BAM::testing::HaveCommand("minimap2"))
        GTEST_SKIP() << "minimap2 or samtools not installed";
    const struct {
        std::string heading;
        std::vector<std::string> outputs;
    } cases[] = {
        {"A typical run on one sample per read file",
         {"run1_read_info.txt", "run1_passed_cluster_sequences.fasta",
          "run1_failed_cluster_sequences.fasta"}},
        {"The two tools in order", {"run1_read_info.txt", "reads.bam", "run1.bam", "run1.bam.bai"}},
    };
    const fs::path data = fs::path{TOVRA_SOURCE_DIR} / "examples" / "data";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        const std::string snippet = ReadmeSnippet(c.heading);
        ASSERT_NE(snippet, "");

        const TempDirectory folder;
        const TempDirectory scratch;
        fs::copy(data, folder.Path());
        const auto before = folder.Contents();
        fs::create_directory(scratch.File("bin"));
        fs::create_symlink(TOVRA_BINARY, scratch.File("bin/tovra"));
        const std::string script = scratch.Write("snippet.sh", snippet);
        const std::string command = "cd '" + folder.Path().string() + "' && PATH='" +
                                    scratch.File("bin") + "':\"$PATH\" bash -e -o pipefail '" +
                                    script + "' >'" + scratch.File("out") + "' 2>'" +
                                    scratch.File("err") + "' </dev/null";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << snippet << Nuvora::BAM::testing::ReadFile(scratch.File("err"));

        for (const auto& output : c.outputs)
            EXPECT_GT(fs::file_size(folder.Path() / "results" / output), 0u) << output;
        EXPECT_EQ(folder.Contents(), before);
    }
}
