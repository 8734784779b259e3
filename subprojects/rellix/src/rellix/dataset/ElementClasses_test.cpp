/*
 * Unit tests of the dataset element classes: barcode ids, property attribute order, child
 * accessors that add only in their mutable form, container iteration and indexing, typed access to
 * a child of the wrong class, and filter merges that deep-copy.
 */
#include <gtest/gtest.h>

#include "rellix/dataset/BioSamples.h"
#include "rellix/dataset/Filters.h"
#include "rellix/dataset/Provenance.h"

using namespace Nuvora::BAM;

TEST(ElementClassesTest, BarcodesGetTheirOwnIds)
{
    const DNABarcode a{"bc1"};
    const DNABarcode b{"bc1"};
    // A generated id has 36 characters and differs between two barcodes of one name; an id passed
    // in is kept as given.
    EXPECT_EQ(a.UniqueId().size(), 36u);
    EXPECT_NE(a.UniqueId(), b.UniqueId());
    EXPECT_EQ(DNABarcode("bc1", "id-1").UniqueId(), "id-1");
    EXPECT_EQ(DNABarcode("bc1", "id-1").Namespace(), SchemaNamespace::SAMPLE_INFO);
}

TEST(ElementClassesTest, PropertyAttributesAreKeptInNameOrder)
{
    const Property property{"rname", "chr1", "="};
    std::vector<std::string> names;
    for (const auto& [name, value] : property.Attributes()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Operator", "Value"}));
    EXPECT_EQ(property.Value(), "chr1");
    EXPECT_EQ(property.Operator(), "=");
}

TEST(ElementClassesTest, ChildAccessorsAddOnlyInTheirMutableForm)
{
    Filter filter;
    // The const accessor answers an absent Properties list without adding one, so the count stays
    // zero.
    EXPECT_EQ(std::as_const(filter).Properties().ChildCount(), 0u);
    EXPECT_EQ(filter.ChildCount(), 0u);

    // The mutable accessor adds the list once; a second call returns the same child rather than
    // adding another.
    Properties& properties = filter.Properties();
    EXPECT_EQ(filter.ChildCount(), 1u);
    EXPECT_EQ(&properties, &filter.Properties());
    properties.Add(Property{"rname", "chr1", "="});
    EXPECT_EQ(std::as_const(filter).Properties()[0].Name(), "rname");

    Provenance provenance;
    // Setters return the element so calls chain. The one job id setter adds a single child, and
    // the const creator read adds nothing.
    provenance.CreatedBy("tovra").ParentJobId("17");
    EXPECT_EQ(provenance.ParentJobId(), "17");
    EXPECT_EQ(provenance.ChildAt(0).Namespace(), SchemaNamespace::NONE);
    EXPECT_EQ(std::as_const(provenance).CreatorUserId(), "");
    EXPECT_EQ(provenance.ChildCount(), 1u);
}

TEST(ElementClassesTest, ContainersIterateAndIndexTheirChildren)
{
    BioSamples samples;
    EXPECT_TRUE(samples.begin() == samples.end());
    // Indexing an empty list throws out_of_range, as does indexing one past the end.
    EXPECT_THROW(samples[0], std::out_of_range);

    samples.Add(BioSample{"a"});
    samples.Add(BioSample{"b"});
    std::vector<std::string> names;
    for (const BioSample& sample : std::as_const(samples)) names.push_back(sample.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_THROW(samples[2], std::out_of_range);

    // Mutable iteration yields references into the list, so the edit shows through later indexing.
    for (BioSample& sample : samples) sample.Name() += "!";
    EXPECT_EQ(samples[1].Name(), "b!");

    // Removing the first sample moves the second to index 0.
    samples.Remove(samples[0]);
    ASSERT_EQ(samples.ChildCount(), 1u);
    EXPECT_EQ(samples[0].Name(), "b!");
}

TEST(ElementClassesTest, WrongClassChildFailsAsBadCast)
{
    // A list read from another tool may hold a label this model does not know.
    Filters filters;
    // A bare element labelled Filter is not a Filter object, so typed access throws bad_cast by
    // index or iterator, mutable or const.
    filters.AddChild(internal::DataSetElement{"Filter", SchemaNamespace::NONE});
    EXPECT_THROW(filters[0], std::bad_cast);
    EXPECT_THROW(*filters.begin(), std::bad_cast);
    EXPECT_THROW(std::as_const(filters)[0], std::bad_cast);

    Filters merged;
    merged.Add(Filter{});
    // The failed merge leaves the target unchanged: it still holds exactly its one filter.
    EXPECT_THROW(merged += filters, std::bad_cast);
    EXPECT_EQ(merged.ChildCount(), 1u);
}

TEST(ElementClassesTest, FilterMergeAppendsDeepCopiesOfEveryFilter)
{
    Filter filter;
    filter.Properties().Add(Property{"rname", "chr1", "="});
    Filters mine;
    mine.Add(filter);
    mine.Add(filter);
    Filters theirs;
    theirs.Add(filter);
    theirs.Add(filter);

    // Filters are not checked for sameness, so two plus two equal filters give four children.
    mine += theirs;
    ASSERT_EQ(mine.ChildCount(), 4u);

    // Editing what was merged in leaves the other list alone.
    mine[3].Properties()[0].Value("chr2");
    EXPECT_EQ(theirs[1].Properties()[0].Value(), "chr1");
    EXPECT_EQ(mine[2].Properties()[0].Value(), "chr1");
}
