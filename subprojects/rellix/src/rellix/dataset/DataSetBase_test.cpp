/*
 * Tests creating roots by type name, merging and the read forms of the typed child accessors.
 * Merge tests cover the counts, resources, filters and deep copy it takes over, and whether each
 * failing check leaves the receiving root unchanged. RootWith builds a root with one resource and
 * given counts through the mutable accessors; Ids lists a root's resource ids in list order.
 */
#include "rellix/dataset/DataSetBase.h"

#include <gtest/gtest.h>

#include "rellix/files/FileUtilities.h"
#include "rellix/dataset/SubDataSets.h"
#include "rellix/dataset/TypedDataSets.h"
#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::testing::ErrorOf;

namespace {

template <typename T>
T RootWith(const std::string& id, const std::string& numRecords, const std::string& totalLength)
{
    T root;
    // The mutable accessor creates the resource list on this root, with the root's path as its
    // home.
    root.ExternalResources().Add(ExternalResource{"Nuvora.SubreadFile.SubreadBamFile", id});
    root.Metadata().NumRecords(numRecords).TotalLength(totalLength);
    return root;
}

std::vector<std::string> Ids(const DataSetBase& root)
{
    std::vector<std::string> ids;
    for (const ExternalResource& resource : root.ExternalResources())
        ids.push_back(resource.ResourceId());
    return ids;
}

}  // namespace

TEST(DataSetBaseTest, CreateMakesTheNamedType)
{
    const auto subreads = DataSetBase::Create("SubreadSet");
    ASSERT_NE(dynamic_cast<SubreadSet*>(subreads.get()), nullptr);
    EXPECT_EQ(subreads->QualifiedLabel(), "SubreadSet");
    EXPECT_EQ(subreads->MetaType(), "Nuvora.DataSet.SubreadSet");
    // 36 is the length of a UUID's text form: 32 hex digits and 4 hyphens.
    EXPECT_EQ(subreads->UniqueId().size(), 36u);
    EXPECT_EQ(subreads->Namespaces().DefaultNamespace(), SchemaNamespace::DATASETS);
    EXPECT_EQ(subreads->Path(), FileUtilities::CurrentWorkingDirectory());
    EXPECT_FALSE(subreads->ReadFromXmlFile());

    const auto generic = DataSetBase::Create("DataSet");
    // Exact typeid: "DataSet" makes the base class itself, not a subclass.
    EXPECT_EQ(typeid(*generic), typeid(DataSetBase));
    EXPECT_EQ(generic->MetaType(), "Nuvora.DataSet.DataSet");

    const auto reference = DataSetBase::Create("ReferenceSet", internal::FromInputXml{});
    EXPECT_NE(dynamic_cast<ReferenceSet*>(reference.get()), nullptr);
    EXPECT_TRUE(reference->IsFromInputXml());
    // The reader form sets no attributes; the document is meant to supply them.
    EXPECT_TRUE(reference->Attributes().empty());

    // Wrong case, a child element's label, and the empty name all fail.
    for (const std::string name : {"subreadset", "DataSets", ""})
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { DataSetBase::Create(name); }),
                  "[rellix] dataset ERROR: unsupported type: " + name);
}

TEST(DataSetBaseTest, MergeTakesOverCountsResourcesFiltersAndACopy)
{
    auto a = RootWith<SubreadSet>("a.bam", "3", "300");
    auto b = RootWith<SubreadSet>("b.bam", "5", "500");
    b.Filters().Add(Filter{});

    // The counts sum: 3 + 5 = 8 records and 300 + 500 = 800 total length.
    a += b;
    EXPECT_EQ(Ids(a), (std::vector<std::string>{"a.bam", "b.bam"}));
    EXPECT_EQ(a.Filters().ChildCount(), 1u);
    EXPECT_EQ(a.Metadata().NumRecords(), "8");
    EXPECT_EQ(a.Metadata().TotalLength(), "800");
    ASSERT_EQ(a.SubDataSets().ChildCount(), 1u);
    const DataSetBase& copy = a.SubDataSets()[0];
    // The copy is a plain DataSetBase, but it keeps b's label and unique id.
    EXPECT_EQ(typeid(copy), typeid(DataSetBase));
    EXPECT_EQ(copy.QualifiedLabel(), "SubreadSet");
    EXPECT_EQ(copy.UniqueId(), b.UniqueId());

    // The copy is deep: editing it leaves b alone.
    a.SubDataSets()[0].Metadata().NumRecords("99");
    EXPECT_EQ(b.Metadata().NumRecords(), "5");

    // c repeats a.bam, so the resource list stays at two ids while a second sub-dataset is still
    // appended.
    auto c = RootWith<SubreadSet>("a.bam", "1", "1");
    a += c;
    EXPECT_EQ(Ids(a), (std::vector<std::string>{"a.bam", "b.bam"}));
    EXPECT_EQ(a.SubDataSets().ChildCount(), 2u);
}

TEST(DataSetBaseTest, MergeChecksEverythingBeforeChangingAnything)
{
    auto subreads = RootWith<SubreadSet>("a.bam", "3", "300");
    // A snapshot of everything a merge could change, compared after all the failing merges.
    const auto before = [&] {
        return std::make_tuple(Ids(subreads), subreads.Metadata().NumRecords(),
                               subreads.Metadata().TotalLength(), subreads.ChildCount());
    };
    const auto unchanged = before();

    const std::string differentTypes =
        "[rellix] dataset ERROR: cannot merge different dataset types";
    auto alignments = RootWith<AlignmentSet>("b.bam", "1", "1");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { subreads += alignments; }), differentTypes);
    auto generic = RootWith<DataSetBase>("b.bam", "1", "1");
    // The direction matters: a generic root cannot take a typed one.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { generic += subreads; }), differentTypes);
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { subreads += subreads; }),
              "[rellix] dataset ERROR: cannot merge a dataset into itself");

    SubreadSet withoutResources;
    withoutResources.Metadata().NumRecords("5");
    EXPECT_THROW(subreads += withoutResources, std::out_of_range);

    auto badCount = RootWith<SubreadSet>("b.bam", "many", "1");
    // "many" is not a number, so summing the counts throws.
    EXPECT_THROW(subreads += badCount, std::runtime_error);

    auto badFilter = RootWith<SubreadSet>("b.bam", "1", "1");
    // A plain element under Filters is not of the Filter class, so the class check raises
    // std::bad_cast.
    badFilter.Filters().AddChild(internal::DataSetElement{"Filter", SchemaNamespace::NONE});
    EXPECT_THROW(subreads += badFilter, std::bad_cast);

    EXPECT_EQ(before(), unchanged);

    // A generic dataset merges into a typed one.
    subreads += generic;
    EXPECT_EQ(Ids(subreads), (std::vector<std::string>{"a.bam", "b.bam"}));
}

TEST(DataSetBaseTest, MergingAHeldSubDataSetCopiesIt)
{
    auto a = RootWith<SubreadSet>("a.bam", "1", "1");
    a += RootWith<SubreadSet>("b.bam", "1", "1");
    // The argument lives inside a's own list; Merge copies it first, so appending cannot disturb
    // it.
    a += a.SubDataSets()[0];
    ASSERT_EQ(a.SubDataSets().ChildCount(), 2u);
    EXPECT_NE(&a.SubDataSets()[0], &a.SubDataSets()[1]);
}

TEST(DataSetBaseTest, TypedChildrenReadForms)
{
    SubreadSet a;
    SubreadSet b;
    // The read form throws for an absent resource list, while the read form of Filters answers
    // with an empty list.
    EXPECT_THROW(std::as_const(a).ExternalResources(), std::out_of_range);
    EXPECT_EQ(std::as_const(a).Filters().ChildCount(), 0u);
    // None of these reads added a child.
    EXPECT_EQ(a.ChildCount(), 0u);

    a.Metadata().NumRecords("7");
    // Each root's mutable metadata is its own child, so setting a's count leaves b's empty.
    EXPECT_EQ(b.Metadata().NumRecords(), "");
    const SubreadSet c;
    EXPECT_EQ(c.Metadata().NumRecords(), "");
    // Mutable metadata starts with TotalLength as its first child.
    EXPECT_EQ(a.Metadata().ChildAt(0).QualifiedLabel(), "TotalLength");
}
