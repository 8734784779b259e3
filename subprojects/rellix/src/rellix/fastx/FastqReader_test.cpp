/*
 * Tests FastqSequence trimming, quality parsing, averaging and equality, then FastqReader on
 * plain, gzip and BGZF copies of one file, the extension check, and every .fq file of the
 * installed htslib test tree.
 */
#include "rellix/fastx/FastqReader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;
using Nuvora::Data::QualityValues;

TEST(FastqSequenceTest, TrimsAndParsesQualities)
{
    const FastqSequence record{" r1\n", "ACG \r\n", " +5I\n"};
    EXPECT_EQ(record.Name(), "r1");
    EXPECT_EQ(record.Bases(), "ACG");
    // Phred+33 text: '+' (43), '5' (53) and 'I' (73) give 10, 20 and 40, and the surrounding white
    // space adds no values.
    EXPECT_EQ(record.Qualities(), QualityValues({10, 20, 40}));
    // '+5?' gives 10, 20 and 30, whose mean is 20.
    EXPECT_FLOAT_EQ(FastqSequence("r", "ACG", "+5?").AverageBaseQuality(), 20.0f);
    EXPECT_EQ(record, (FastqSequence{"r1", "ACG", QualityValues({10, 20, 40})}));
    // Equality compares the qualities too, so one differing value makes the records unequal.
    EXPECT_NE(record, (FastqSequence{"r1", "ACG", QualityValues({10, 20, 41})}));

    // With no quality values the mean would be 0/0, so the call throws.
    EXPECT_EQ(ErrorOf<std::runtime_error>([] {
                  FastqSequence{"r", "", ""}.AverageBaseQuality();
              }),
              "[rellix] FASTQ sequence ERROR: cannot calculate average base quality from empty "
              "sequence");
}

TEST(FastqReaderTest, PlainGzipAndBgzfCopiesReadIdentically)
{
    const TempDirectory dir;
    const std::string plain = CopyTestData(dir, "multi.fq");
    CopyTestData(dir, "multi.fq", "gzip.fq");
    CopyTestData(dir, "multi.fq", "bgzf.fastq");
    // Needs gzip and bgzip on the path; each replaces its input with a .gz file, which is why the
    // later reads use gzip.fq.gz and bgzf.fastq.gz.
    RunCommand("gzip '" + dir.File("gzip.fq") + "' && bgzip '" + dir.File("bgzf.fastq") + "'");

    const std::vector<FastqSequence> records = FastqReader::ReadAll(plain);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].Name(), "read1");
    EXPECT_EQ(records[0].Bases(), "TTCCCTTGTCGGAGAGTTATGGAAC");
    EXPECT_EQ(records[0].Qualities().Fastq(), "@4B.3=A,27+1#!\"AD-A?0='<@");
    EXPECT_EQ(records[3], (FastqSequence{"read4", "G", "."}));
    EXPECT_EQ(FastqReader::ReadAll(dir.File("gzip.fq.gz")), records);
    EXPECT_EQ(FastqReader::ReadAll(dir.File("bgzf.fastq.gz")), records);

    std::vector<std::string> names;
    for (const FastqSequence& record : FastqReader{dir.File("bgzf.fastq.gz")})
        names.push_back(record.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"read1", "read2", "read3", "read4"}));
}

TEST(FastqReaderTest, WrongExtensionFailsBeforeOpening)
{
    EXPECT_EQ(ErrorOf<std::runtime_error>([] { FastqReader{"/no/such/reads.fa"}; }),
              "[rellix] FASTQ reader ERROR: not a recognized FASTQ extension:\n"
              "  file: /no/such/reads.fa");
}

TEST(FastqReaderTest, ReadsTheFastqFilesOfHtslibTests)
{
    const std::filesystem::path root{"/usr/share/htslib-test/test"};
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator{root}) {
        if (entry.path().extension() != ".fq") continue;
        ++files;
        const std::vector<FastqSequence> records = FastqReader::ReadAll(entry.path().string());
        EXPECT_FALSE(records.empty()) << entry.path();
        // Neither the reader nor FastqSequence checks that the quality count matches the base
        // count, so the test checks it for every record.
        for (const FastqSequence& record : records)
            EXPECT_EQ(record.Bases().size(), record.Qualities().size())
                << entry.path() << ' ' << record.Name();
    }
    EXPECT_GT(files, 10u);
}
