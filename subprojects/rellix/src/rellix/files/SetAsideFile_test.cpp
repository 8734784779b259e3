/*
 * Runs one target through three lifetimes. First it is put back explicitly after a new file took
 * the name, then discarded so the new file stays, then abandoned so the destructor restores it. A
 * second object for an absent name shows that MoveAside succeeds with nothing aside.
 */
#include "rellix/files/SetAsideFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "rellix/testing/TempDirectory.h"
#include "rellix/testing/UniqueNames.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::testing::MaskUnique;
using Nuvora::BAM::testing::ReadFile;
using Nuvora::BAM::testing::TempDirectory;
namespace fs = std::filesystem;

namespace {

// Collects the directory entries with their random part masked, so an aside name compares as the
// fixed text out.previous.XXXXXX.
std::set<std::string> Names(const TempDirectory& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator{dir.Path()})
        names.insert(MaskUnique(entry.path().filename().string()));
    return names;
}

}  // namespace

TEST(SetAsideFileTest, TheEarlierFileWaitsUnderItsOwnNameUntilDiscardedOrPutBack)
{
    const TempDirectory dir;
    const std::string target = dir.Write("out", "earlier");
    {
        SetAsideFile first{target};
        SetAsideFile second{dir.File("other")};  // nothing there: nothing to do
        ASSERT_TRUE(first.MoveAside());
        ASSERT_TRUE(second.MoveAside());
        EXPECT_FALSE(second.IsAside());
        EXPECT_EQ(Names(dir), (std::set<std::string>{"out.previous.XXXXXX"}));
        dir.Write("out", "new");
        ASSERT_TRUE(first.PutBack());
    }
    EXPECT_EQ(ReadFile(target), "earlier");
    EXPECT_EQ(Names(dir), (std::set<std::string>{"out"}));

    {
        SetAsideFile dropped{target};
        ASSERT_TRUE(dropped.MoveAside());
        dir.Write("out", "new");
        dropped.Discard();
    }
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(Names(dir), (std::set<std::string>{"out"}));

    {
        SetAsideFile abandoned{target};
        ASSERT_TRUE(abandoned.MoveAside());
    }  // a file still aside goes back
    // The abandoned object had moved the "new" file aside, so reading "new" here shows its
    // destructor restored it rather than leaving the name empty.
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(Names(dir), (std::set<std::string>{"out"}));
}
