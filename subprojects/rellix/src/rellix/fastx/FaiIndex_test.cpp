#include "rellix/fastx/FaiIndex.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

namespace {

std::string Saved(const FaiIndex& index)
{
    std::ostringstream out;
    index.Save(out);
    return out.str();
}

}  // namespace

TEST(FaiIndexTest, CreateMatchesSamtoolsAndRoundTrips)
{
    const TempDirectory dir;
    for (const std::string name : {"multi.fa", "multi.fq"}) {
        const std::string data = CopyTestData(dir, name);
        const std::string tool = name == "multi.fa" ? "faidx" : "fqidx";
        RunCommand("samtools " + tool + " '" + data + "' --fai-idx '" + data + ".expected'");

        FaiIndex::Create(data);
        const std::string created = ReadFile(data + ".fai");
        EXPECT_EQ(created, ReadFile(data + ".expected")) << name;

        const FaiIndex loaded{data + ".fai"};
        EXPECT_EQ(Saved(loaded), created) << name;
        loaded.Save(dir.File("resaved.fai"));
        EXPECT_EQ(ReadFile(dir.File("resaved.fai")), created) << name;
    }
}

TEST(FaiIndexTest, CreateIndexesBgzfData)
{
    const TempDirectory dir;
    const std::string plain = CopyTestData(dir, "multi.fq");
    CopyTestData(dir, "multi.fq", "bgzf.fq");
    RunCommand("bgzip '" + dir.File("bgzf.fq") + "'");
    FaiIndex::Create(plain);
    FaiIndex::Create(dir.File("bgzf.fq.gz"));
    EXPECT_EQ(ReadFile(dir.File("bgzf.fq.gz.fai")), ReadFile(plain + ".fai"));
    EXPECT_TRUE(std::ifstream{dir.File("bgzf.fq.gz.gzi")}.good());
}

TEST(FaiIndexTest, CreateFailsForMissingData)
{
    const TempDirectory dir;
    const std::string missing = dir.File("missing.fa");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { FaiIndex::Create(missing); }),
              "[rellix] FAI index ERROR: could not create *.fai for file:\n  file: " + missing +
                  "\n  reason: " + std::strerror(ENOENT));
}

TEST(FaiIndexTest, LoadsFastaAndFastqLines)
{
    const TempDirectory dir;
    const FaiIndex index{dir.Write("x.fai",
                                   "chr1\t150\t19\t60\t61\n"
                                   "read1\t25\t15\t10\t11\t45\n"
                                   "big\t5000000000\t6000000000\t65537\t65538\t\n"
                                   "crlf\t7\t8\t9\t10\r\n")};
    EXPECT_EQ(index.Names(), (std::vector<std::string>{"chr1", "read1", "big", "crlf"}));
    EXPECT_EQ(index.Entry("chr1"), (FaiEntry{150, 19, 60, 61, -1}));
    EXPECT_EQ(index.Entry(3), (FaiEntry{7, 8, 9, 10, -1}));
    EXPECT_EQ(index.Entry("read1"), (FaiEntry{25, 15, 10, 11, 45}));
    // Line values keep their full width; a trailing tab adds no field.
    EXPECT_EQ(index.Entry("big"), (FaiEntry{5000000000, 6000000000, 65537, 65538, -1}));
    EXPECT_EQ(index.Entry("crlf"), (FaiEntry{7, 8, 9, 10, -1}));
    EXPECT_TRUE(index.HasSequence("big"));
    EXPECT_FALSE(index.HasSequence("chr9"));
    EXPECT_THROW(index.Entry(4), std::out_of_range);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { index.Entry("chr9"); }),
              "[rellix] FAI index ERROR: could not find entry for sequence name: chr9");
}

TEST(FaiIndexTest, MalformedLinesNameTheirFieldCount)
{
    const TempDirectory dir;
    struct Case {
        std::string contents, line;
        int observed;
    };
    const Case cases[] = {
        {"chr1\t150\t19\t60\n", "chr1\t150\t19\t60", 4},
        {"r\t1\t2\t3\t4\t5\t6\n", "r\t1\t2\t3\t4\t5\t6", 7},
        {"chr1\t150\t19\t60\t61\n\nchr2\t1\t2\t3\t4\n", "", 0},
        {"chr1\t150\t19\t60\t61\n\n", "", 0},
    };
    for (const Case& c : cases) {
        const std::string fai = dir.Write("bad.fai", c.contents);
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { FaiIndex{fai}; }),
                  "[rellix] FAI index ERROR: malformed index line, incorrect number of fields:\n"
                  "  expected: 5 for FASTA, or 6 for FASTQ\n"
                  "  observed: " +
                      std::to_string(c.observed) + " in line:\n" + c.line + "\n  file: " + fai);
    }
}

TEST(FaiIndexTest, BadFieldsAndRepeatedNamesNameTheFileAndLine)
{
    const TempDirectory dir;
    const std::string ok = "chr1\t150\t19\t60\t61\n";
    struct Case {
        std::string contents, message;
    };
    const Case cases[] = {
        {ok + "chr2\tabc\t19\t60\t61\n",
         "malformed index line, field 2 (length) is not a valid number: 'abc' in line 2:\n"
         "chr2\tabc\t19\t60\t61\n"},
        {"r\t1\t2\t3\t4\tx\n",
         "malformed index line, field 6 (quality offset) is not a valid "
         "number: 'x' in line 1:\nr\t1\t2\t3\t4\tx\n"},
        {"r\t1\t99999999999999999999\t3\t4\n",
         "malformed index line, field 3 (offset) is not a valid number: '99999999999999999999' in "
         "line 1:\nr\t1\t99999999999999999999\t3\t4\n"},
        {ok + "chr2\t1\t2\t3\t4\n" + ok,
         "duplicate sequence name 'chr1' in line 3; names must be unique in a FASTA/FASTQ file\n"},
    };
    for (const Case& c : cases) {
        const std::string fai = dir.Write("bad.fai", c.contents);
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { FaiIndex{fai}; }),
                  "[rellix] FAI index ERROR: " + c.message + "  file: " + fai);
    }
}

TEST(FaiIndexTest, MissingFileFailsWithReason)
{
    const TempDirectory dir;
    const std::string missing = dir.File("missing.fa.fai");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { FaiIndex{missing}; }),
              "[rellix] FASTA index ERROR: could not open index file:\n  FAI file: " + missing +
                  "\n  reason: " + std::strerror(ENOENT));
}

TEST(FaiIndexTest, AddAndSave)
{
    FaiIndex index;
    index.Add("a", FaiEntry{10, 3, 10, 11, -1});
    index.Add("b", FaiEntry{4, 20, 4, 5, 27});
    index.Add("a", FaiEntry{1, 1, 1, 1, -1});
    EXPECT_EQ(Saved(index), "a\t10\t3\t10\t11\nb\t4\t20\t4\t5\t27\na\t10\t3\t10\t11\n");

    FaiIndex moved = std::move(index);
    EXPECT_EQ(moved.Names().size(), 3u);

    const TempDirectory dir;
    const std::string unwritable = dir.File("no/such/dir/x.fai");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { moved.Save(unwritable); }),
              "[rellix] FAI index ERROR: could not save index file:\n  FAI file: " + unwritable +
                  "\n  reason: " + std::strerror(ENOENT));
}
