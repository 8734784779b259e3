/*
 * Checks that GziIndex::Load reads a BGZF file's ".gzi", reports its entries and the data size,
 * and refuses damaged or stale indexes with messages that name the index. The fixture compresses
 * 300000 random bytes with bgzip --index, which gives five blocks and four entries. The refusal
 * tests overwrite that ".gzi" with bytes built by GziBytes from the fixture's own entries, then
 * compare the exact error text. A missing ".gzi" is not an error: Load returns nothing and leaves
 * ENOENT in errno.
 */
#include "rellix/fastx/GziIndex.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <random>

#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;
using Entries = std::vector<GziIndex::Entry>;

namespace {

/// Random bases in lines: they do not compress much, so the text spans
/// several blocks.
std::string RandomText(size_t bytes, unsigned seed)
{
    // A fixed seed gives the same text, and so the same block layout, on every run.
    std::mt19937 random{seed};
    std::string text;
    while (text.size() < bytes) text += "ACGT\n"[random() % 5];
    return text;
}

std::string LittleEndian(uint64_t value)
{
    std::string bytes;
    // Byte i holds bits 8i to 8i+7, lowest first: the value 1 gives a 0x01 byte followed by seven
    // zero bytes.
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

/// The bytes of a ".gzi" listing the entries.
std::string GziBytes(const Entries& entries)
{
    // The layout is an 8-byte entry count, then a 16-byte (compressed, uncompressed) pair per
    // entry: four entries take 8 + 4 * 16 = 72 bytes, as the "bytes after its entries" case
    // expects.
    std::string bytes = LittleEndian(entries.size());
    for (const auto& entry : entries)
        bytes += LittleEndian(entry.compressed) + LittleEndian(entry.uncompressed);
    return bytes;
}

/// A BGZF file of five blocks with its ".gzi", written by bgzip.
class GziIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        text = RandomText(300000, 3);
        data = dir.Write("data.fq", text);
        // bgzip replaces data.fq with data.fq.gz and writes data.fq.gz.gzi next to it, which is
        // why the two names are derived this way.
        RunCommand("bgzip --index '" + data + "'");
        data += ".gz";
        gzi = data + ".gzi";
        const auto index = GziIndex::Load(data);
        ASSERT_TRUE(index);
        entries = index->Entries();
        // 300000 bytes at 65280 per block fill four blocks (261120 bytes) and start a fifth; the
        // first block starts at offset 0 and gets no entry, which leaves four.
        ASSERT_EQ(entries.size(), 4u);
        // The compressed size is kept so that a case can build an entry that lies exactly at the
        // end of the file.
        dataFileSize = std::filesystem::file_size(data);
    }

    TempDirectory dir;
    std::string text;
    std::string data;
    std::string gzi;
    Entries entries;
    uint64_t dataFileSize = 0;
};

}  // namespace

TEST_F(GziIndexTest, AnIndexThatListsEveryBlockGivesTheDataSize)
{
    EXPECT_EQ(GziIndex::Load(data)->DataSize(), text.size());
    // Writing the loaded entries back out gives the ".gzi" byte for byte, so GziBytes matches
    // bgzip's layout.
    EXPECT_EQ(GziBytes(entries), ReadFile(gzi));
    // The blocks start every 65280 bytes of data, as bgzip writes them.
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].uncompressed, 65280 * (i + 1));

    // One block: nothing is listed.
    const auto small = dir.Write("small.fq", "@r\nACGT\n+\nIIII\n");
    RunCommand("bgzip --index '" + small + "'");
    const auto one = GziIndex::Load(small + ".gz");
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->Entries().empty());
    // The record "@r\nACGT\n+\nIIII\n" is 3 + 5 + 2 + 5 = 15 bytes.
    EXPECT_EQ(one->DataSize(), 15u);

    std::filesystem::remove(gzi);
    // errno is cleared first, so that only Load can have set ENOENT.
    errno = 0;
    EXPECT_FALSE(GziIndex::Load(data));
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(GziIndexTest, ConcatenatedFilesReindexedByBgzipAreAccepted)
{
    // The end-of-file block of the first part stays between the two; bgzip
    // lists no entry for it.
    const std::string more = RandomText(100000, 4);
    const auto second = dir.Write("second.fq", more);
    // The second part is 100000 bytes, which fill two blocks; both are listed because both follow
    // earlier blocks, so the total is two entries more.
    RunCommand("bgzip '" + second + "' && cat '" + data + "' '" + second + ".gz' > '" +
               dir.File("both.fq.gz") + "' && bgzip --reindex '" + dir.File("both.fq.gz") + "'");
    const auto both = GziIndex::Load(dir.File("both.fq.gz"));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->DataSize(), text.size() + more.size());
    EXPECT_EQ(both->Entries().size(), entries.size() + 2);
}

TEST_F(GziIndexTest, DamagedAndStaleIndexesAreRefusedNamingTheIndex)
{
    // at() throws on a bad position, so a case cannot silently read past the four entries.
    const auto e = [this](size_t i) { return entries.at(i); };
    // The file as it was before its start was edited: the same data size,
    // blocks of other compressed sizes.
    std::string before = dir.Write("before.fq", std::string(1000, 'A') + text.substr(1000));
    // Replacing the first 1000 bytes with 'A' keeps the data size but changes how well they
    // compress, so every compressed offset in this index differs from the fixture's.
    RunCommand("bgzip --index '" + before + "'");
    before += ".gz";
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
        std::function<std::string()> error;
        /// Does not fit the data file's blocks, as an index made before the
        /// file was compressed again would not.
        bool stale = true;
    };
    const std::vector<Case> table{
        {"a count far beyond the file", [] { return LittleEndian(uint64_t{1} << 40); },
         [] { return "truncated: it counts 1099511627776 entries, but its 8 bytes hold 0"; },
         false},
        {"cut inside an entry", [&] { return GziBytes(entries).substr(0, 50); },
         [] { return "truncated: it counts 4 entries, but its 50 bytes hold 2"; }, false},
        {"shorter than its count", [] { return std::string(5, '\0'); },
         [] { return "truncated: 5 bytes, too few for its 8-byte entry count"; }, false},
        {"bytes after its entries", [&] { return GziBytes(entries) + "x"; },
         [] { return "73 bytes, more than the 72 its 4 entries take"; }, false},
        {"entries out of order",
         [&] {
             // Swapping the first two entries makes entry 2 (counted from 1) fall below entry 1.
             return GziBytes({e(1), e(0), e(2), e(3)});
         },
         [&] {
             return "entry 2: compressed offset " + std::to_string(e(0).compressed) +
                    " does not follow the previous block's " + std::to_string(e(1).compressed) +
                    " (entries must increase)";
         }},
        {"an entry at the first block",
         [&] {
             // An entry at offset 0 is followed by e(1), and the message shows the check treating
             // offset 0 as the previous block's start.
             return GziBytes({{0, 0}, e(1)});
         },
         [] {
             return "entry 1: compressed offset 0 does not follow the previous block's 0 "
                    "(entries must increase)";
         }},
        {"uncompressed offsets out of order",
         [&] {
             return GziBytes({e(0), e(1), {e(2).compressed, 1}, e(3)});
         },
         [&] {
             return "entry 3: uncompressed offset 1 is below the previous block's " +
                    std::to_string(e(1).uncompressed) + " (entries must increase)";
         }},
        {"an entry past the file's end",
         [&] {
             return GziBytes({e(0), {dataFileSize, e(1).uncompressed}});
         },
         [&] {
             return "entry 2: compressed offset " + std::to_string(dataFileSize) +
                    " is past the end of " + data + " (" + std::to_string(dataFileSize) + " bytes)";
         }},
        {"an entry inside a block",
         [&] {
             // Five bytes past a block's start lands inside that block, not at a block boundary.
             return GziBytes({e(0), {e(1).compressed + 5, e(1).uncompressed}, e(2), e(3)});
         },
         [&] {
             return "entry 2: compressed offset " + std::to_string(e(1).compressed + 5) +
                    " is inside the block that starts at " + std::to_string(e(1).compressed) +
                    " of " + data;
         }},
        {"a wrong uncompressed offset",
         [&] {
             return GziBytes({e(0), {e(1).compressed, e(1).uncompressed + 9}, e(2), e(3)});
         },
         [&] {
             return "entry 2: uncompressed offset " + std::to_string(e(1).uncompressed + 9) +
                    ", but the blocks before it hold " + std::to_string(e(1).uncompressed) +
                    " bytes of data";
         }},
        {"a block left out",
         [&] {
             // Without e(1), the check finds the block at e(1).compressed unlisted; it holds one
             // full 65280-byte block of data.
             return GziBytes({e(0), e(2), e(3)});
         },
         [&] {
             return "the block at compressed offset " + std::to_string(e(1).compressed) + " of " +
                    data + " holds 65280 bytes of data, but no entry lists it";
         }},
        {"the last blocks left out",
         [&] {
             // With only the first two entries, the first block that has no entry is named, e(2).
             return GziBytes({e(0), e(1)});
         },
         [&] {
             return "the block at compressed offset " + std::to_string(e(2).compressed) + " of " +
                    data + " holds 65280 bytes of data, but no entry lists it";
         }},
        {"the index of the file before it was edited and compressed again",
         [&] { return ReadFile(before + ".gzi"); },
         [&] {
             // The expected text is derived: the stale index's first offset lies inside one of the
             // fixture's blocks, and the loop finds the last listed block that starts below it, or
             // 0 for the first block.
             const uint64_t offset = GziIndex::Load(before)->Entries().at(0).compressed;
             uint64_t block = 0;
             for (const auto& entry : entries)
                 if (entry.compressed < offset) block = entry.compressed;
             return "entry 1: compressed offset " + std::to_string(offset) +
                    " is inside the block that starts at " + std::to_string(block) + " of " + data;
         }},
    };
    for (const auto& [what, bytes, error, stale] : table) {
        SCOPED_TRACE(what);
        // Each case overwrites the ".gzi" at the name Load looks for, so the data file stays the
        // fixture's own.
        dir.Write("data.fq.gz.gzi", bytes());
        const std::string staleText = "its list of blocks does not match " + data +
                                      "; the index is stale: rebuild it (bgzip -r)\n  ";
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { GziIndex::Load(data); }),
                  "[rellix] GZI index ERROR: " + gzi + ": " + (stale ? staleText : "") + error());
    }
}

TEST_F(GziIndexTest, ADataFileCutShortIsFoundThroughItsIndex)
{
    const std::string bytes = ReadFile(data);
    // The data is cut 100 bytes into the last listed block, while the index is copied unchanged.
    const auto cut = dir.Write("cut.fq.gz", bytes.substr(0, entries[3].compressed + 100));
    dir.Write("cut.fq.gz.gzi", ReadFile(gzi));
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { GziIndex::Load(cut); }),
              "[rellix] GZI index ERROR: " + cut + ".gzi: the block at compressed offset " +
                  std::to_string(entries[3].compressed) + " of " + cut +
                  " is cut short by the end of the file (" +
                  std::to_string(entries[3].compressed + 100) + " bytes)");
}
