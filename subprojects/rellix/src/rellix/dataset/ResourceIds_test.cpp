/*
 * Tests resource id writing on a SubreadSet whose own id, one resource, that resource's index and
 * a sub-dataset's resource all hold one id. After WriteResourceIdsFor, the three ids below the
 * root must equal the expected text, and the root's own id must stay as stored. A last test pins
 * which ids count as URIs.
 */
#include "rellix/dataset/ResourceIds.h"

#include <gtest/gtest.h>

#include "rellix/dataset/SubDataSets.h"
#include "rellix/dataset/TypedDataSets.h"
#include "rellix/files/FileUtilities.h"

using namespace Nuvora::BAM;

namespace {

// A root in the directory whose own id, one resource with an index and one
// sub-dataset's resource all hold the id; the resources are the program's,
// so they take the directory.
SubreadSet RootWithIds(const std::string& id, const std::string& directory)
{
    SubreadSet root;
    // Set before the resources are added so that they take this directory as they enter the list.
    root.SetPath(directory);
    root.ResourceId(id);
    ExternalResource resource{"Nuvora.SubreadFile.SubreadBamFile", id};
    resource.FileIndices().Add(FileIndex{"Nuvora.Index.BamIndex", id});
    root.ExternalResources().Add(resource);
    SubreadSet sub;
    sub.SetPath(directory);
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

TEST(ResourceIdsTest, ResolvedIdsAreFullPathsOfTheirResourcesFiles)
{
    const std::string cwd = Nuvora::BAM::FileUtilities::CurrentWorkingDirectory();
    struct Case {
        std::string id;
        std::string directory;
        std::string resolved;
    };
    const Case cases[]{
        {"a.bam", "/d", "/d/a.bam"},
        {"./a.bam", "/d", "/d/a.bam"},
        {"../a.bam", "/d/x", "/d/x/../a.bam"},
        {"file://a.bam", "/d", "/d/a.bam"},
        {"a.bam", "sub", cwd + "/sub/a.bam"},
        {"/x/a.bam", "/d", "/x/a.bam"},
        {"file:///x/a.bam", "/d", "/x/a.bam"},
        {"https://host.example/a.bam", "/d", "https://host.example/a.bam"},
        {"", "/d", ""},
    };
    for (const Case& c : cases) {
        SubreadSet root = RootWithIds(c.id, c.directory);
        // With full paths every id is resolved, so the readFrom and relative arguments play no
        // part.
        internal::WriteResourceIdsFor(root, true, "/elsewhere", true);
        EXPECT_EQ(IdsBelow(root), std::vector<std::string>(3, c.resolved))
            << c.id << " in " << c.directory;
        EXPECT_EQ(root.ResourceId(), c.id);
    }
}

TEST(ResourceIdsTest, IdsOfOtherDirectoriesAreRelativeToAFileAndFullPathsOnAStream)
{
    struct Case {
        std::string id;
        std::string from;
        std::string to;
        std::string inFile;
        std::string onStream;
    };
    // In the fourth row RealDirectory turns "/elsewhere/../data" into "/data", giving "x/a.bam".
    // In the last row "/data/" loses its slash and equals the resources' directory, so "./a.bam"
    // is kept in both modes.
    const Case cases[]{
        {"a.bam", "/data/x", "/elsewhere", "../data/x/a.bam", "/data/x/a.bam"},
        {"sub/../a.bam", "/data", "/data/deeper", "../a.bam", "/data/sub/../a.bam"},
        {"a.bam", "data", "elsewhere/y", "../../data/a.bam",
         internal::RealDirectory("data") + "/a.bam"},
        {"a.bam", "/data/x", "/elsewhere/../data", "x/a.bam", "/data/x/a.bam"},
        {"/abs/a.bam", "/data", "/elsewhere", "/abs/a.bam", "/abs/a.bam"},
        {"s3://bucket/a.bam", "/data", "/elsewhere", "s3://bucket/a.bam", "s3://bucket/a.bam"},
        {"./a.bam", "/data", "/data/", "./a.bam", "./a.bam"},
    };
    for (const Case& c : cases) {
        // Each row runs as a file target, which gets relative ids, and as a stream, which gets
        // resolved ids.
        for (const bool file : {true, false}) {
            SubreadSet root = RootWithIds(c.id, c.from);
            internal::WriteResourceIdsFor(root, false, internal::RealDirectory(c.to), file);
            EXPECT_EQ(IdsBelow(root), std::vector<std::string>(3, file ? c.inFile : c.onStream))
                << c.id << " from " << c.from << " to " << c.to << (file ? ", file" : ", stream");
            EXPECT_EQ(root.ResourceId(), c.id);
        }
    }
}

TEST(ResourceIdsTest, OnlyOtherSchemesThanFileAreUris)
{
    for (const std::string id : {"https://h/a.bam", "s3://b/a.bam", "x+y.z-1://a"})
        EXPECT_TRUE(internal::HasUriScheme(id)) << id;
    // Rejected: the file scheme, a slash before "://", an empty scheme, a scheme starting with a
    // digit, and no "://" at all.
    for (const std::string id :
         {"file:///a.bam", "a.bam", "/x/https://a", "://a", "1x://a", "dir/a://b", ""})
        EXPECT_FALSE(internal::HasUriScheme(id)) << id;
}
