/*
 * Runs every filename in the table through all three tests, so each row also shows that the other
 * two tests refuse it.
 */
#include "rellix/files/FileExtensions.h"

#include <gtest/gtest.h>

using namespace Nuvora::BAM;

TEST(FileExtensionsTest, SuffixTestsIgnoreCase)
{
    struct Case {
        std::string name;
        bool fasta, fastq, bed;
    };
    // "sofa" and "xfq" pass because no dot is needed. "reads.fq.bz2" and "reads.bgz" fail, because
    // only ".gz" or ".bgz" may follow a listed base suffix.
    const Case cases[] = {
        {"guides.fasta.gz", true, false, false},
        {"guides.FA", true, false, false},
        {"sofa", true, false, false},
        {"A.FASTQ.GZ", false, true, false},
        {"reads.fq", false, true, false},
        {"xfq", false, true, false},
        {"regions.bed.gz", false, false, true},
        {"data.fofn", false, false, false},
        {"reads.txt", false, false, false},
        {"a", false, false, false},
        {"", false, false, false},
        {"reads.fq.bz2", false, false, false},
        // bgzip's other suffix wherever ".gz" is taken
        {"reads.fastq.bgz", false, true, false},
        {"reads.FQ.BGZ", false, true, false},
        {"guides.fa.bgz", true, false, false},
        {"regions.bed.bgz", false, false, true},
        {"reads.bgz", false, false, false},
    };
    for (const Case& c : cases) {
        // Streaming the name labels a failed check with the row it came from.
        EXPECT_EQ(HasFastaExtension(c.name), c.fasta) << c.name;
        EXPECT_EQ(HasFastqExtension(c.name), c.fastq) << c.name;
        EXPECT_EQ(HasBedExtension(c.name), c.bed) << c.name;
    }
}
