/*
 * Tests FastaSequence trimming and equality, reading one FASTA file both through ReadAll and by
 * iteration, the extension check, and every .fa file of the installed htslib test tree.
 */
#include "rellix/fastx/FastaReader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

TEST(FastaSequenceTest, TrimsOnlyTheEnds)
{
    // Only the ends are trimmed, so the inner spaces of the bases stay.
    const FastaSequence record{" \tread1\r\n", " AC GT  GG\r\n"};
    EXPECT_EQ(record.Name(), "read1");
    EXPECT_EQ(record.Bases(), "AC GT  GG");

    FastaSequence copy = record;
    EXPECT_EQ(copy, record);
    // The setter stores the name as given, without the constructor's trimming.
    copy.Name(" kept ");
    EXPECT_EQ(copy.Name(), " kept ");
    EXPECT_NE(copy, record);
}

TEST(FastaReaderTest, ReadsEveryRecordInOrder)
{
    const TempDirectory dir;
    // A record wrapped over lines with edge spaces, a blank line and CRLF endings; the expected
    // result joins the lines as read and cuts the name at its first space.
    const std::string file = dir.Write("guides.fasta.gz", ">a first\nAC GT \n GG\n\n>b\r\nT\r\n");
    const std::vector<FastaSequence> expected{{"a", "AC GT  GG"}, {"b", "T"}};
    EXPECT_EQ(FastaReader::ReadAll(file), expected);

    std::vector<FastaSequence> iterated;
    FastaReader reader{file};
    for (const FastaSequence& record : reader) iterated.push_back(record);
    EXPECT_EQ(iterated, expected);

    FastaSequence untouched{"x", "y"};
    // After the last record, GetNext returns false and leaves its argument as it was.
    EXPECT_FALSE(reader.GetNext(untouched));
    EXPECT_EQ(untouched, (FastaSequence{"x", "y"}));
}

TEST(FastaReaderTest, WrongExtensionFailsBeforeOpening)
{
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { FastaReader{"/no/such/reads.txt"}; }),
              "[rellix] FASTA reader ERROR: not a recognized FASTA extension:\n"
              "  file: /no/such/reads.txt");
}

TEST(FastaReaderTest, ReadsTheFastaFilesOfHtslibTests)
{
    const std::filesystem::path root{"/usr/share/htslib-test/test"};
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator{root}) {
        const std::string name = entry.path().string();
        if (entry.path().extension() != ".fa") continue;
        ++files;
        const std::vector<FastaSequence> records = FastaReader::ReadAll(name);
        EXPECT_FALSE(records.empty()) << name;
    }
    // Requiring more than ten files keeps a nearly empty test tree from passing on few checks.
    EXPECT_GT(files, 10u);
}
