/*
 * Tests both stages of the order check: InputSortOrderProblem on BAM files written with different
 * @HD lines and on standard input; pigmora refusing a name-sorted input before any output file
 * exists; and CoordinateOrderCheck given placed records from a table of positions and expected
 * messages.
 */
#include "nuvora/pigmora/InputSortOrder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "nuvora/cluster/testing/RunTovra.h"
#include "rellix/testing/BamFiles.h"
#include "rellix/testing/Fixtures.h"

using namespace Nuvora::Selvo;
using Nuvora::BAM::testing::ErrorOf;
using Nuvora::BAM::testing::TempDirectory;
using Nuvora::BAM::testing::WriteAlignmentFile;
using Nuvora::Selvo::testing::RunTovra;
namespace fs = std::filesystem;

namespace {

/// A BAM file of two reads whose @HD line reads as given.
std::string WriteBam(const TempDirectory& dir, const std::string& name, const std::string& hd)
{
    // The two reads are in neither name nor coordinate order, so only the @HD line decides what
    // InputSortOrderProblem reports.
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
              byName +
                  ": the input must be sorted by coordinate: its header says SO:queryname; sort it "
                  "by coordinate first, for example: samtools sort -o sorted.bam " +
                  byName);
    // Coordinate, unsorted, no SO field and no @HD line at all each go on; "other.bam" is
    // rewritten on every pass.
    for (const std::string& hd :
         {std::string{"@HD\tVN:1.6\tSO:coordinate\n"}, std::string{"@HD\tVN:1.6\tSO:unsorted\n"},
          std::string{"@HD\tVN:1.6\n"}, std::string{}})
        EXPECT_EQ(InputSortOrderProblem(WriteBam(dir, "other.bam", hd)), std::nullopt) << hd;

    // The standard input is left for the copy to read from its start.
    const Nuvora::BAM::testing::StandardInputFrom input{byName};
    EXPECT_EQ(InputSortOrderProblem("-"), std::nullopt);
    // The offset of descriptor 0 still being 0 shows that checking "-" read nothing from it.
    EXPECT_EQ(::lseek(STDIN_FILENO, 0, SEEK_CUR), 0);
}

TEST(InputSortOrderTest, PigmoraRefusesAnInputSortedByNameBeforeAnyOutputExists)
{
    const TempDirectory dir;
    const std::string in = WriteBam(dir, "name.bam", QuerynameHd);
    const std::string info = dir.Write("read_info.txt", "r1 g + n 1 f s l 1 1 1 0\n");
    const std::string out = dir.File("out.bam");
    // The DEBUG level makes the run log its refusal with the " -|- ERROR -|- PigmorerRunner -|- "
    // layout that the next check looks for.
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

namespace {

/// A record named "r<i>" on reference `reference` (-1: none) at 0-based
/// `position`.
Nuvora::BAM::BamRecord Placed(int i, int32_t reference, int32_t position)
{
    // A record with reference -1 is marked unmapped, as unplaced records are.
    Nuvora::BAM::BamRecord record;
    record.Impl()
        .SetName("r" + std::to_string(i))
        .SetReferenceId(reference)
        .SetPosition(position)
        .SetMapped(reference >= 0);
    return record;
}

}  // namespace

TEST(InputSortOrderTest, RecordsOutOfTheIndexOrderAreRefusedByTheFirstOfThem)
{
    // A is reference 0 and B is reference 1; reference 7 of the last row is not in the header, so
    // its messages name it by number.
    const Nuvora::BAM::BamHeader header{"@SQ\tSN:A\tLN:1000\n@SQ\tSN:B\tLN:1000\n"};
    const std::string advice =
        "; sort it by coordinate first, for example: samtools sort -o sorted.bam in.bam";
    const std::string notSorted = "in.bam: the input is not sorted by coordinate: record ";
    // (reference, position) in input order, and the message; "" when they may
    // be indexed. References may come in any order, equal starts in a row.
    const std::vector<std::pair<std::vector<std::pair<int32_t, int32_t>>, std::string>> table{
        {{{0, 5}, {0, 5}, {0, 9}, {1, 0}, {-1, -1}, {-1, -1}}, ""},
        {{{1, 7}, {0, 3}, {-1, -1}}, ""},
        {{{-1, -1}}, ""},
        {{{0, 9}, {0, 4}}, notSorted + "\"r1\" at A:5 follows A:10" + advice},
        {{{0, 9}, {1, 4}, {0, 20}},
         notSorted + "\"r2\" at A:21 follows records on B after earlier records on A" + advice},
        {{{0, 9}, {-1, -1}, {1, 4}},
         notSorted + "\"r2\" at B:5 follows records without a reference" + advice},
        {{{-1, -1}, {0, 0}},
         notSorted + "\"r1\" at A:1 follows records without a reference" + advice},
        {{{0, 3}, {7, 1}, {7, 0}},
         notSorted + "\"r2\" at reference 7:1 follows reference 7:2" + advice}};
    // Each row gets a fresh check and stops at its first error. Messages use 1-based positions, so
    // the row A 9 then A 4 reads "\"r1\" at A:5 follows A:10".
    for (const auto& [records, message] : table) {
        CoordinateOrderCheck order{"in.bam", header};
        std::string error;
        for (size_t i = 0; i < records.size() && error.empty(); ++i) {
            const auto record = Placed(static_cast<int>(i), records[i].first, records[i].second);
            // The error text is empty while Check accepts the record, which keeps the inner loop
            // going.
            error = ErrorOf<std::runtime_error>([&] { order.Check(record); });
        }
        EXPECT_EQ(error, message);
    }
}
