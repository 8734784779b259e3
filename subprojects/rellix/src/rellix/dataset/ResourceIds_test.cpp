#include "rellix/dataset/ResourceIds.h"

#include <gtest/gtest.h>

#include "rellix/dataset/SubDataSets.h"
#include "rellix/dataset/TypedDataSets.h"
#include "rellix/files/FileUtilities.h"

using namespace Nuvora::BAM;

namespace {

// A root whose own id, one resource with an index and one sub-dataset's
// resource all hold the id.
SubreadSet RootWithIds(const std::string& id)
{
    SubreadSet root;
    root.ResourceId(id);
    ExternalResource resource{"Nuvora.SubreadFile.SubreadBamFile", id};
    resource.FileIndices().Add(FileIndex{"Nuvora.Index.BamIndex", id});
    root.ExternalResources().Add(resource);
    SubreadSet sub;
    sub.ExternalResources().Add(resource);
    root.SubDataSets() += sub;
    return root;
}

std::vector<std::string> IdsBelow(const SubreadSet& root)
{
    const ExternalResource& resource = root.ExternalResources()[0];
    return {resource.ResourceId(), resource.FileIndices()[0].ResourceId(),
            root.SubDataSets()[0].ExternalResources()[0].ResourceId()};
}

}  // namespace

TEST(ResourceIdsTest, RelativeIdsBelowTheRootMoveToAbsolutePaths)
{
    const std::string cwd = Nuvora::BAM::FileUtilities::CurrentWorkingDirectory();
    struct Case {
        std::string id;
        std::string from;
        std::string to;
        std::string rebased;
    };
    const Case cases[]{
        {"a.bam", "/d", "/e", "/d/a.bam"},
        {"./a.bam", "/d", "/e", "/d/a.bam"},
        {"../a.bam", "/d/x", "/e", "/d/x/../a.bam"},
        {"file://a.bam", "/d", "/e", "/d/a.bam"},
        {"a.bam", "sub", "/e", cwd + "/sub/a.bam"},
        {"a.bam", ".", "/e", cwd + "/a.bam"},
        {"a.bam", "", "/e", "/a.bam"},
        // Ids that name no directory, and directories that are the same.
        {"/x/a.bam", "/d", "/e", "/x/a.bam"},
        {"file:///x/a.bam", "/d", "/e", "file:///x/a.bam"},
        {"https://host.example/a.bam", "/d", "/e", "https://host.example/a.bam"},
        {"", "/d", "/e", ""},
        {"a.bam", ".", cwd, "a.bam"},
        {"a.bam", "/d/x/..", "/d/", "a.bam"},
        {"a.bam", "", "/", "a.bam"},
    };
    for (const Case& c : cases) {
        SubreadSet root = RootWithIds(c.id);
        internal::RebaseResourceIds(root, c.from, c.to);
        EXPECT_EQ(IdsBelow(root), std::vector<std::string>(3, c.rebased))
            << c.id << " from " << c.from << " to " << c.to;
        EXPECT_EQ(root.ResourceId(), c.id);
    }
}

TEST(ResourceIdsTest, RelocatedIdsAreRelativeToTheNewDirectory)
{
    struct Case {
        std::string id;
        std::string from;
        std::string to;
        std::string relocated;
    };
    const Case cases[]{
        {"a.bam", "/data/x", "/elsewhere", "../data/x/a.bam"},
        {"sub/../a.bam", "/data", "/data/deeper", "../a.bam"},
        {"a.bam", "data", "elsewhere/y", "../../data/a.bam"},
        {"a.bam", "/data/x", "/elsewhere/../data", "x/a.bam"},
        {"/abs/a.bam", "/data", "/elsewhere", "/abs/a.bam"},
        {"s3://bucket/a.bam", "/data", "/elsewhere", "s3://bucket/a.bam"},
        {"a.bam", "/data", "/data/", "a.bam"},
    };
    for (const Case& c : cases) {
        SubreadSet root = RootWithIds(c.id);
        internal::RelocateResourceIds(root, c.from, c.to);
        EXPECT_EQ(IdsBelow(root), std::vector<std::string>(3, c.relocated))
            << c.id << " from " << c.from << " to " << c.to;
    }
}

TEST(ResourceIdsTest, OnlyOtherSchemesThanFileAreUris)
{
    for (const std::string id : {"https://h/a.bam", "s3://b/a.bam", "x+y.z-1://a"})
        EXPECT_TRUE(internal::HasUriScheme(id)) << id;
    for (const std::string id :
         {"file:///a.bam", "a.bam", "/x/https://a", "://a", "1x://a", "dir/a://b", ""})
        EXPECT_FALSE(internal::HasUriScheme(id)) << id;
}
