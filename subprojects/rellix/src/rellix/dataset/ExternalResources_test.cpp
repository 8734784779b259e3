#include "rellix/dataset/ExternalResources.h"

#include <gtest/gtest.h>

using namespace Nuvora::BAM;

namespace {

ExternalResources ListOf(const std::vector<std::string>& ids)
{
    ExternalResources resources;
    // AddChild rather than Add: lists read from documents may repeat an id.
    for (const auto& id : ids)
        resources.AddChild(ExternalResource{"Nuvora.SubreadFile.SubreadBamFile", id});
    return resources;
}

std::vector<std::string> Ids(const ExternalResources& resources)
{
    std::vector<std::string> ids;
    for (const ExternalResource& resource : resources) ids.push_back(resource.ResourceId());
    return ids;
}

}  // namespace

TEST(ExternalResourcesTest, AddSkipsAListedId)
{
    ExternalResources resources = ListOf({"a.bam"});
    resources.Add(ExternalResource{"Nuvora.SubreadFile.SubreadBamFile", "a.bam"});
    EXPECT_EQ(Ids(resources), (std::vector<std::string>{"a.bam"}));
    resources.Add(ExternalResource{"Nuvora.SubreadFile.SubreadBamFile", "./a.bam"});
    EXPECT_EQ(Ids(resources), (std::vector<std::string>{"a.bam", "./a.bam"}));
}

TEST(ExternalResourcesTest, MergeAppendsNewIdsOnceInTheOthersOrder)
{
    ExternalResources mine = ListOf({"a", "b"});
    mine += ListOf({"a", "c", "c"});
    EXPECT_EQ(Ids(mine), (std::vector<std::string>{"a", "b", "c"}));

    mine += ExternalResources{};
    EXPECT_EQ(Ids(mine), (std::vector<std::string>{"a", "b", "c"}));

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
    EXPECT_EQ(typeid(mine[0].FileIndices()[0]), typeid(FileIndex));
}

TEST(ExternalResourcesTest, MergeWithAWrongClassChildChangesNothing)
{
    ExternalResources theirs = ListOf({"b"});
    theirs.AddChild(internal::DataSetElement{"ExternalResource", SchemaNamespace::NONE});
    ExternalResources mine = ListOf({"a"});
    EXPECT_THROW(mine += theirs, std::bad_cast);
    EXPECT_EQ(Ids(mine), (std::vector<std::string>{"a"}));
}
