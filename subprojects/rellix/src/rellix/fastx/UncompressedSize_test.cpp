/*
 * Checks that a plain file and its bgzip copy report the same data size, that an empty file
 * reports 0, and that a BGZF file whose ".gzi" was removed throws an error naming that index.
 */
#include "rellix/fastx/UncompressedSize.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::testing;

TEST(UncompressedSizeTest, PlainAndManyBlockBgzfFilesGiveTheirDataSize)
{
    const TempDirectory dir;
    // Random bases do not compress much, so this spans several blocks.
    std::mt19937 random{7};
    std::string text;
    // Each byte is one of the five characters of "ACGT\n". The fixed seed makes the 200000 bytes
    // the same on every run.
    for (int i = 0; i < 200000; ++i) text += "ACGT\n"[random() % 5];
    const auto plain = dir.Write("data.fq", text);
    dir.Write("data2.fq", text);
    RunCommand("bgzip --index '" + dir.File("data2.fq") + "'");
    const auto bgzf = dir.File("data2.fq.gz");
    EXPECT_EQ(UncompressedSize(plain), text.size());
    EXPECT_EQ(UncompressedSize(bgzf), text.size());
    EXPECT_EQ(UncompressedSize(dir.Write("empty.fq", "")), 0u);

    // With the index gone, BgzfUncompressedSize cannot measure the file and must throw.
    std::filesystem::remove(bgzf + ".gzi");
    EXPECT_NE(ErrorOf<std::runtime_error>([&] {
                  UncompressedSize(bgzf);
              }).find("could not open *.gzi index:\n  file: " + bgzf + ".gzi"),
              std::string::npos);
}
