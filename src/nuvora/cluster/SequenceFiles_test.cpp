/*
 * Feeds small files through ForEachSequence. One test checks that names and upper-cased bases
 * arrive in file order. The other checks that each kind of bad input gets its exact error message.
 */
#include "nuvora/cluster/SequenceFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "rellix/testing/TempDirectory.h"

using namespace Nuvora::Selvo;
using Nuvora::BAM::testing::TempDirectory;

namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

Records ReadAll(const std::string& file)
{
    Records records;
    const auto count =
        ForEachSequence(file, [&](const std::string& name, const std::string& bases) {
            records.emplace_back(name, bases);
        });
    // The count ForEachSequence returns must equal the number of visits.
    EXPECT_EQ(count, records.size());
    return records;
}

}  // namespace

TEST(SequenceFilesTest, BasesArriveUpperCased)
{
    const TempDirectory dir;
    // The leading newline is skipped by the header check, and the header text after the space is
    // not part of the name.
    EXPECT_EQ(ReadAll(dir.Write("g.fa", "\n>r1 text\nacgtNryk\n>r2\nAC\n")),
              (Records{{"r1", "ACGTNRYK"}, {"r2", "AC"}}));
    EXPECT_EQ(ReadAll(dir.Write("r.fastq", "@r1\nacGT\n+\nIIII\n")), (Records{{"r1", "ACGT"}}));
    EXPECT_TRUE(ReadAll(dir.Write("empty.fastq", "")).empty());
}

TEST(SequenceFilesTest, TextThatIsNoFastaOrFastqIsRefused)
{
    const TempDirectory dir;
    std::filesystem::create_directories(dir.File("folder.fastq"));
    struct Case {
        std::string name, contents, error;
    };
    const std::vector<Case> cases{
        {"folder.fastq", "", "Not a FASTA or FASTQ file: \"{}\" is a directory."},
        {"random.fastq", std::string{"\x8b\x01"} + "@r\nAC\n+\nII\n",
         "Not a FASTA or FASTQ file: \"{}\" does not start with a '>' or '@' record header."},
        {"noname.fastq", "@\nACGT\n+\nIIII\n",
         "Malformed record 1 of \"{}\": the record has no name."},
        {"noname.fa", ">r1\nAC\n> x\nACGT\n",
         "Malformed record 2 of \"{}\": the record has no name."},
        {"short.fastq", "@r1\nACGT\n+\nII\n",
         "Malformed FASTQ record 1 of \"{}\" (\"r1\"): 2 quality values for 4 bases."},
        {"fasta.fastq", ">r1\nACGT\n",
         "Malformed FASTQ record 1 of \"{}\" (\"r1\"): 0 quality values for 4 bases."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty contents leave the file unwritten, so folder.fastq stays the directory made above.
        const auto file = c.contents.empty() ? dir.File(c.name) : dir.Write(c.name, c.contents);
        auto error = c.error;
        // Each expected message holds "{}" where the file's full name goes.
        error.replace(error.find("{}"), 2, file);
        try {
            ReadAll(file);
            // Reaching this line means ReadAll returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            // Only std::runtime_error is caught, so any other exception escapes and fails the
            // test.
            EXPECT_EQ(std::string{e.what()}, error);
        }
    }
}
