#include "nuvora/pigmora/InputSortOrder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nuvora/cluster/testing/RunTovra.h"
#include "rellix/testing/BamFiles.h"

using namespace Nuvora::Selvo;
using Nuvora::BAM::testing::TempDirectory;
using Nuvora::BAM::testing::WriteAlignmentFile;
using Nuvora::Selvo::testing::RunTovra;
namespace fs = std::filesystem;

namespace {

/// A BAM file of two reads whose @HD line reads as given.
std::string WriteBam(const TempDirectory& dir, const std::string& name, const std::string& hd)
{
    return WriteAlignmentFile(dir, name,
                              hd + "@SQ\tSN:locusA\tLN:1000\n"
                                   "r2\t0\tlocusA\t50\t60\t4M\t*\t0\t0\tACGT\t*\n"
                                   "r1\t0\tlocusA\t1\t60\t4M\t*\t0\t0\tACGT\t*\n");
}

const std::string QuerynameHd = "@HD\tVN:1.6\tSO:queryname\n";

}  // namespace

TEST(InputSortOrderTest, OnlyAnInputSortedByNameIsRefused)
{
    const TempDirectory dir;
    const std::string byName = WriteBam(dir, "name.bam", QuerynameHd);
    EXPECT_EQ(InputSortOrderProblem(byName).value_or(""),
              byName + ": the input must be sorted by coordinate: its header says SO:queryname");
    for (const std::string& hd :
         {std::string{"@HD\tVN:1.6\tSO:coordinate\n"}, std::string{"@HD\tVN:1.6\tSO:unsorted\n"},
          std::string{"@HD\tVN:1.6\n"}, std::string{}})
        EXPECT_EQ(InputSortOrderProblem(WriteBam(dir, "other.bam", hd)), std::nullopt) << hd;

    // The standard input is left for the copy to read from its start.
    const Nuvora::BAM::testing::StandardInputFrom input{byName};
    EXPECT_EQ(InputSortOrderProblem("-"), std::nullopt);
    EXPECT_EQ(::lseek(STDIN_FILENO, 0, SEEK_CUR), 0);
}

TEST(InputSortOrderTest, PigmoraRefusesAnInputSortedByNameBeforeAnyOutputExists)
{
    const TempDirectory dir;
    const std::string in = WriteBam(dir, "name.bam", QuerynameHd);
    const std::string info = dir.Write("read_info.txt", "r1 g + n 1 f s l 1 1 1 0\n");
    const std::string out = dir.File("out.bam");
    const auto run = RunTovra(dir, {"pigmora", "--log-level", "DEBUG", info, in, out});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(" -|- ERROR -|- PigmorerRunner -|- "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(in + ": the input must be sorted by coordinate: its header says "
                                "SO:queryname"),
              std::string::npos)
        << run.err;
    // Refused before the copy was begun.
    for (const std::string& name : {out, out + ".tmp", out + ".bai"})
        EXPECT_FALSE(fs::exists(name)) << name;
}
