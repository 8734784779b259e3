/*
 * Checks how a list of external resources treats files it already names. Add skips a resource
 * whose file, resolved against the list's home or its own directory and lexically normalised, is
 * already listed, except where a symbolic link or a link loop makes the names differ on disk. An
 * id changed in place must never make Add skip a file. Merging with += appends each new id once,
 * in the other list's order, as deep copies. A child of the wrong class makes the merge throw
 * before anything is appended.
 */
#include "rellix/dataset/ExternalResources.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "rellix/testing/ScopedWorkingDirectory.h"
#include "rellix/testing/TempDirectory.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::testing::ScopedWorkingDirectory;
using Nuvora::BAM::testing::TempDirectory;

namespace {

// Builds a list of subread BAM resources with the given ids, in the given order, duplicates kept.
ExternalResources ListOf(const std::vector<std::string>& ids)
{
    ExternalResources resources;
    // AddChild rather than Add: lists read from documents may repeat an id.
    for (const auto& id : ids)
        resources.AddChild(ExternalResource{"Nuvora.SubreadFile.SubreadBamFile", id});
    return resources;
}

// Collects the ids in list order, so comparisons check order as well as contents.
std::vector<std::string> Ids(const ExternalResources& resources)
{
    std::vector<std::string> ids;
    for (const ExternalResource& resource : resources) ids.push_back(resource.ResourceId());
    return ids;
}

}  // namespace

TEST(ExternalResourcesTest, AddSkipsOnlyAResourceOfAListedFile)
{
    // dir/link -> dir/real/inner, so link/.. is dir/real, not dir; dir/loop
    // leads to itself, so the file system cannot tell what loop/.. is.
    const TempDirectory dir;
    const std::string d = dir.Path().string();
    std::filesystem::create_directories(dir.Path() / "real" / "inner");
    std::filesystem::create_directory_symlink(dir.Path() / "real" / "inner", dir.Path() / "link");
    std::filesystem::create_directory_symlink(dir.Path() / "loop", dir.Path() / "loop");
    struct Case {
        std::string id;
        std::string directory;  // empty: the list's
        bool listed;
        std::string home = {};  // empty: dir; else set in dir, then left
    };
    const Case cases[]{
        {"a.bam", "", true},
        {"./a.bam", "", true},
        {"sub/../a.bam", "", true},
        {"file://a.bam", "", true},
        {d + "//a.bam", "/elsewhere", true},
        {"a.bam", d + "/real", false},
        {"link/../a.bam", "", false},
        {"loop/../a.bam", "", false},
        {"b.bam", "", false},
        {d + "/a.bam", "", true, "."},
        {"real/../a.bam", "", true, "link/../.."},
    };
    // Each case starts from a fresh list, so the only entries are its "a.bam" and the case's
    // resource.
    for (const Case& c : cases) {
        ExternalResources resources;
        if (c.home.empty()) {
            resources.SetHome(d);
        } else {
            // The working directory is dir only while SetHome resolves a relative home such as "."
            // or "link/../..".
            const ScopedWorkingDirectory inDir{dir.Path()};
            resources.SetHome(c.home);
        }
        // Home is always the canonical dir. For example, "link/../.." from dir goes through link
        // to dir/real/inner, then up twice to dir.
        EXPECT_EQ(resources.Home(), std::filesystem::canonical(dir.Path()).string()) << c.home;
        resources.Add(ExternalResource{"Nuvora.SubreadFile.SubreadBamFile", "a.bam"});
        ExternalResource resource{"Nuvora.SubreadFile.SubreadBamFile", c.id};
        resource.TakeDirectory(c.directory);
        resources.Add(resource);
        // One child means Add skipped the case's resource as naming the listed dir/a.bam; two
        // means it was kept as another file.
        EXPECT_EQ(resources.ChildCount(), c.listed ? 1U : 2U) << c.id << " in " << c.directory;
    }
}

TEST(ExternalResourcesTest, AnIdChangedInPlaceNeverHidesAFile)
{
    ExternalResources resources;
    resources.SetHome("/d");
    for (const std::string id : {"a.bam", "b.bam"})
        resources.Add(ExternalResource{"Nuvora.SubreadFile.SubreadBamFile", id});
    // The first resource now names c.bam, but the index may still hold it under a.bam.
    resources[0].ResourceId("c.bam");
    // The a.bam entry no longer names a.bam, so it must not count as listed, and a.bam is
    // appended: c, b, a.
    resources.Add(ExternalResource{"Nuvora.SubreadFile.SubreadBamFile", "a.bam"});
    // b.bam is still listed at its place, so this Add is skipped.
    resources.Add(ExternalResource{"Nuvora.SubreadFile.SubreadBamFile", "b.bam"});
    // Removing a child shifts positions, so the index has to be rebuilt before the next look-up.
    resources.Children().erase(resources.Children().begin());
    // c.bam left with the erased child, so it is appended, giving b, a, c.
    resources.Add(ExternalResource{"Nuvora.SubreadFile.SubreadBamFile", "c.bam"});
    EXPECT_EQ(Ids(resources), (std::vector<std::string>{"b.bam", "a.bam", "c.bam"}));
}

TEST(ExternalResourcesTest, MergeAppendsNewIdsOnceInTheOthersOrder)
{
    ExternalResources mine = ListOf({"a", "b"});
    // "a" is already present and "c" appears twice in the other list, so only one "c" is appended.
    mine += ListOf({"a", "c", "c"});
    EXPECT_EQ(Ids(mine), (std::vector<std::string>{"a", "b", "c"}));

    mine += ExternalResources{};
    EXPECT_EQ(Ids(mine), (std::vector<std::string>{"a", "b", "c"}));

    // Merging a list into itself finds every id present and adds nothing.
    mine += mine;
    EXPECT_EQ(Ids(mine), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ExternalResourcesTest, MergedResourcesAreDeepCopies)
{
    ExternalResources theirs = ListOf({"a.bam"});
    theirs[0].FileIndices().Add(FileIndex{"Nuvora.Index.BamIndex", "a.bam.bai"});
    theirs[0].ExternalResources().Add(ExternalResource{"Nuvora.File.Scraps", "a.scraps.bam"});

    ExternalResources mine;
    mine += theirs;
    mine[0].FileIndices()[0].ResourceId("changed.bai");
    mine[0].ExternalResources()[0].ResourceId("changed.bam");
    EXPECT_EQ(theirs[0].FileIndices()[0].ResourceId(), "a.bam.bai");
    EXPECT_EQ(theirs[0].ExternalResources()[0].ResourceId(), "a.scraps.bam");
    // The copy keeps the FileIndex class rather than becoming a plain element.
    EXPECT_EQ(typeid(mine[0].FileIndices()[0]), typeid(FileIndex));
}

TEST(ExternalResourcesTest, MergeWithAWrongClassChildChangesNothing)
{
    ExternalResources theirs = ListOf({"b"});
    theirs.AddChild(internal::DataSetElement{"ExternalResource", SchemaNamespace::NONE});
    ExternalResources mine = ListOf({"a"});
    // "b" precedes the bad child in the other list, yet it must not be appended.
    EXPECT_THROW(mine += theirs, std::bad_cast);
    EXPECT_EQ(Ids(mine), (std::vector<std::string>{"a"}));
}
