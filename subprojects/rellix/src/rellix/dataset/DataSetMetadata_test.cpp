/*
 * Tests the count children of dataset metadata: their order, how merging sums them, and that a
 * failed merge changes nothing. Also tests that the collection accessors create, find and replace
 * one shared entry, and that provenance supplies the same parent tool each time. Each merge case
 * uses the same text for both counts, so one table checks both fields. Errors are compared by
 * message substrings through ErrorOf.
 */
#include "rellix/dataset/DataSetMetadata.h"

#include <gtest/gtest.h>

#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::testing::ErrorOf;

namespace {

// Gives the qualified labels of the direct children in order, so a check covers both which
// children exist and how they stand.
std::vector<std::string> Labels(const internal::DataSetElement& element)
{
    std::vector<std::string> labels;
    for (const auto& child : element.Children()) labels.push_back(child->QualifiedLabel());
    return labels;
}

}  // namespace

TEST(DataSetMetadataTest, CountsStandTotalLengthFirst)
{
    // The constructor takes the record count first, yet TotalLength is expected as the first
    // child.
    const DataSetMetadata metadata{"3", "300"};
    EXPECT_EQ(Labels(metadata), (std::vector<std::string>{"TotalLength", "NumRecords"}));
    // The count children carry no namespace, unlike the metadata element itself.
    EXPECT_EQ(metadata.ChildAt(0).Namespace(), SchemaNamespace::NONE);
    EXPECT_EQ(metadata.NumRecords(), "3");
    EXPECT_EQ(metadata.TotalLength(), "300");
    EXPECT_EQ(DataSetMetadata{}.ChildCount(), 0u);

    const DataSetMetadata& empty = internal::EmptyInstance<DataSetMetadata>();
    EXPECT_EQ(Labels(empty), (std::vector<std::string>{"TotalLength", "NumRecords"}));
    EXPECT_EQ(empty.NumRecords(), "");
}

TEST(DataSetMetadataTest, MergeAddsCounts)
{
    struct Case {
        std::string mine;
        std::string theirs;
        std::string merged;
    };
    // Blank " \n" trims to empty and so counts as absent. The last case sums to exactly the
    // largest unsigned 64-bit value.
    for (const Case& c : std::vector<Case>{{"10", "20", "30"},
                                           {"", "7", "7"},
                                           {"7", "", "7"},
                                           {"", "", ""},
                                           {"\n10\n", " 20\t", "30"},
                                           {" \n", "7", "7"},
                                           {"18446744073709551614", "1", "18446744073709551615"}}) {
        DataSetMetadata a{c.mine, c.mine};
        a += DataSetMetadata{c.theirs, c.theirs};
        EXPECT_EQ(a.NumRecords(), c.merged) << c.mine << " + " << c.theirs;
        EXPECT_EQ(a.TotalLength(), c.merged) << c.mine << " + " << c.theirs;
    }

    DataSetMetadata bare;
    // Metadata with no count children still merges; both children are created in
    // TotalLength-then-NumRecords order.
    bare += DataSetMetadata{"5", "500"};
    EXPECT_EQ(Labels(bare), (std::vector<std::string>{"TotalLength", "NumRecords"}));
    EXPECT_EQ(bare.TotalLength(), "500");
    EXPECT_EQ(bare.NumRecords(), "5");
}

TEST(DataSetMetadataTest, BadCountsFailTheMergeBeforeAnythingChanges)
{
    struct Case {
        std::string numRecords;
        std::string theirs;
        std::string error;
    };
    // "-3" fails on the minus sign. "1 2" keeps its inner blank after trimming.
    // 18446744073709551616 is one past the 64-bit maximum and fails while parsing. The last case
    // parses but overflows in the sum.
    for (const Case& c :
         std::vector<Case>{{"3", "x1", "NumRecords is not an unsigned decimal count: \"x1\""},
                           {"-3", "1", "NumRecords is not an unsigned decimal count: \"-3\""},
                           {"3", "1 2", "not an unsigned decimal count"},
                           {"3", "18446744073709551616", "NumRecords is too large"},
                           {"18446744073709551615", "1", "sum of NumRecords is too large"}}) {
        // TotalLength, "100" plus "200", is valid in every case; only NumRecords fails. Both
        // merges are computed before either is written.
        DataSetMetadata a{c.numRecords, "100"};
        const std::string error = ErrorOf<std::runtime_error>([&] {
            a += DataSetMetadata{c.theirs, "200"};
        });
        EXPECT_NE(error.find("[rellix] dataset ERROR: cannot merge metadata"), std::string::npos)
            << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The total length, merged first when counts are good, is unchanged.
        EXPECT_EQ(a.TotalLength(), "100");
        EXPECT_EQ(a.NumRecords(), c.numRecords);
    }
}

TEST(DataSetMetadataTest, CollectionMetadataIsTheFirstOfCollections)
{
    DataSetMetadata metadata;
    // std::as_const selects the read form, which throws and adds no child.
    EXPECT_THROW(std::as_const(metadata).CollectionMetadata(), std::out_of_range);
    EXPECT_EQ(metadata.ChildCount(), 0u);

    CollectionMetadata& added = metadata.CollectionMetadata();
    EXPECT_EQ(Labels(metadata), (std::vector<std::string>{"Collections"}));
    EXPECT_EQ(metadata.ChildAt(0).ChildCount(), 1u);
    // The same address from both forms shows that the second call appended nothing.
    EXPECT_EQ(&added, &metadata.CollectionMetadata());
    EXPECT_EQ(&added, &std::as_const(metadata).CollectionMetadata());

    CollectionMetadata named{"movie1"};
    metadata.CollectionMetadata(named);
    EXPECT_EQ(std::as_const(metadata).CollectionMetadata().AssociatedName(), "movie1");
    EXPECT_EQ(metadata.ChildAt(0).ChildCount(), 1u);
}

TEST(DataSetMetadataTest, ParentToolAppendedIsTheSharedEmptyOne)
{
    // Two separate provenances report one non-empty CreatedAt, so their appended parent tools both
    // come from the shared empty instance.
    Provenance first;
    Provenance second;
    const std::string createdAt = first.ParentTool().CreatedAt();
    EXPECT_FALSE(createdAt.empty());
    EXPECT_EQ(second.ParentTool().CreatedAt(), createdAt);
    EXPECT_EQ(first.ChildCount(), 1u);
}
