/*
 * Tests the entity base classes. New entities must get default attributes, while FromInputXml ones
 * start bare. Read forms must return the shared EmptyText() or empty instance without changing the
 * element, and mutable forms must add what they return. Further tests cover DataEntityType's child
 * texts and the FileIndices setter.
 */
#include "rellix/dataset/BaseEntityType.h"

#include <regex>

#include <gtest/gtest.h>

#include "rellix/dataset/DataEntityType.h"
#include "rellix/dataset/IndexedDataType.h"
#include "rellix/dataset/StrictEntityType.h"

using namespace Nuvora::BAM;
using namespace Nuvora::BAM::internal;
using S = SchemaNamespace;

namespace {

// Matches a date, "T", a time, optional three-digit milliseconds, and a closing "Z".
const std::regex CreatedAtForm{R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3})?Z)"};

// An entity class as the element classes define them, with an empty instance.
class Tool : public BaseEntityType {
public:
    // A default-constructible entity subclass, used as the type argument of EmptyInstance and
    // ChildByLabel below.
    Tool() : BaseEntityType{"ParentTool", S::DATASETS} {}
};

bool Has(const DataSetElement& element, const std::string& attribute)
{
    // Tests key presence, which tells an absent attribute from an empty one; the read accessors
    // return "" for both.
    return element.Attributes().count(attribute) == 1;
}

}  // namespace

TEST(EntityTypeTest, NewBaseEntityHasCreationTimeAndVersion)
{
    BaseEntityType entity{"ParentTool", S::DATASETS};
    EXPECT_TRUE(std::regex_match(entity.CreatedAt(), CreatedAtForm)) << entity.CreatedAt();
    EXPECT_EQ(entity.Version(), "3.0.1");
    // Construction sets exactly two attributes: "CreatedAt" and "Version".
    EXPECT_EQ(entity.Attributes().size(), 2u);

    // The const read returns the shared EmptyText() object itself and adds nothing. The mutable
    // call that follows adds "Name" empty.
    EXPECT_EQ(&std::as_const(entity).Name(), &EmptyText());
    EXPECT_FALSE(Has(entity, "Name"));
    entity.Name();
    EXPECT_TRUE(Has(entity, "Name"));
    EXPECT_EQ(std::as_const(entity).Name(), "");

    entity.Description("d").Format("f").Tags("t").ModifiedAt("m").ResourceId("r");
    EXPECT_EQ(std::as_const(entity).Description(), "d");
    EXPECT_EQ(std::as_const(entity).ResourceId(), "r");
}

TEST(EntityTypeTest, NewStrictEntityHasTypeNameStampAndId)
{
    const StrictEntityType a{"Nuvora.DataSet.SubreadSet", "SubreadSet", S::DATASETS};
    const StrictEntityType b{"Nuvora.DataSet.SubreadSet", "SubreadSet", S::DATASETS};
    EXPECT_EQ(a.MetaType(), "Nuvora.DataSet.SubreadSet");
    EXPECT_TRUE(std::regex_match(a.TimeStampedName(),
                                 std::regex{R"(nuvora_dataset_subreadset-\d{6}_\d{6}\d{0,3})"}))
        << a.TimeStampedName();
    // The unique id is 36 characters long and differs between two entities built alike.
    EXPECT_EQ(a.UniqueId().size(), 36u);
    EXPECT_NE(a.UniqueId(), b.UniqueId());
    EXPECT_EQ(a.Version(), "3.0.1");
    EXPECT_TRUE(std::regex_match(a.CreatedAt(), CreatedAtForm));
    // The five attributes are the meta type, the time-stamped name, the unique id, the version and
    // the creation time.
    EXPECT_EQ(a.Attributes().size(), 5u);

    // With an empty meta type, the time-stamped name starts with the dash that precedes the stamp.
    const StrictEntityType unnamed{"", "X", S::DATASETS};
    EXPECT_EQ(unnamed.TimeStampedName().front(), '-');
}

TEST(EntityTypeTest, FromInputXmlEntitiesStartWithoutDefaults)
{
    const BaseEntityType base{"ParentTool", FromInputXml{}, S::DATASETS};
    const StrictEntityType strict{"Nuvora.DataSet.SubreadSet", "", FromInputXml{}, S::DATASETS};
    EXPECT_TRUE(base.Attributes().empty());
    EXPECT_TRUE(strict.Attributes().empty());
    EXPECT_TRUE(strict.IsFromInputXml());

    const IndexedDataType resource{"Nuvora.SubreadFile.SubreadBamFile", "movie.bam",
                                   "ExternalResource", FromInputXml{}, S::BASE_DATA_MODEL};
    // Even from XML, the resource keeps the ResourceId given to its constructor, and it is the
    // only attribute.
    EXPECT_EQ(resource.Attributes().size(), 1u);
    EXPECT_EQ(resource.ResourceId(), "movie.bam");

    const InputOutputDataType file{"Nuvora.Index.BamIndex", "movie.bam.bai", "FileIndex",
                                   S::BASE_DATA_MODEL};
    EXPECT_EQ(file.ResourceId(), "movie.bam.bai");
    EXPECT_EQ(file.MetaType(), "Nuvora.Index.BamIndex");
    EXPECT_EQ(file.Attributes().size(), 6u);
}

TEST(EntityTypeTest, DataEntityValuesAndChildTexts)
{
    DataEntityType entity{"Value", S::BASE_DATA_MODEL};
    entity.MetaType("m").SimpleValue("5").ValueDataType("Int32").UniqueId("u").TimeStampedName("t");
    EXPECT_EQ(std::as_const(entity).SimpleValue(), "5");
    EXPECT_EQ(std::as_const(entity).ValueDataType(), "Int32");

    // EncodedValue is stored as a child text, not an attribute. Reading it while absent returns
    // EmptyText(); setting it appends an "EncodedValue" child in namespace NONE.
    EXPECT_EQ(&std::as_const(entity).EncodedValue(), &EmptyText());
    entity.EncodedValue("AAAA");
    ASSERT_EQ(entity.ChildCount(), 1u);
    EXPECT_EQ(entity.ChildAt(0).QualifiedLabel(), "EncodedValue");
    EXPECT_EQ(entity.ChildAt(0).Namespace(), S::NONE);
    // Checksum's mutable form appends a second child, and assigning through the returned reference
    // stores the text.
    entity.Checksum() = "c";
    EXPECT_EQ(std::as_const(entity).Checksum(), "c");
    EXPECT_EQ(entity.ChildCount(), 2u);
}

TEST(EntityTypeTest, ExtensionsReadFormAddsNothingMutableFormAppendsOnce)
{
    BaseEntityType entity{"ParentTool", S::DATASETS};
    // Places an unrelated child first, so the appended Extensions must land at index 1.
    entity.SetChildText("First", "");
    EXPECT_EQ(&std::as_const(entity).Extensions(), &EmptyInstance<Extensions>());
    EXPECT_EQ(entity.ChildCount(), 1u);

    Extensions& extensions = entity.Extensions();
    EXPECT_EQ(entity.ChildCount(), 2u);
    EXPECT_EQ(&entity.ChildAt(1), &extensions);
    // A second mutable call finds the existing child instead of appending another.
    EXPECT_EQ(&entity.Extensions(), &extensions);
    EXPECT_EQ(entity.ChildCount(), 2u);
    EXPECT_EQ(&std::as_const(entity).Extensions(), &extensions);
}

TEST(EntityTypeTest, FileIndicesSetterReplacesInPlaceOrAppends)
{
    IndexedDataType resource{"Nuvora.SubreadFile.SubreadBamFile", "movie.bam", "ExternalResource",
                             S::BASE_DATA_MODEL};
    FileIndices indices;
    indices.AddChild(DataSetElement{"FileIndex", S::BASE_DATA_MODEL});
    // The setter appends when the child is absent.
    resource.FileIndices(indices);
    ASSERT_EQ(resource.ChildCount(), 1u);
    EXPECT_EQ(resource.ChildAt(0).Children(), indices.Children());

    resource.SetChildText("Last", "");
    FileIndices other;
    other.SetAttribute("k", "v");
    // When the child exists, the setter replaces it at index 0, even though "Last" follows it.
    resource.FileIndices(other);
    EXPECT_EQ(resource.ChildCount(), 2u);
    EXPECT_EQ(resource.ChildAt(0), other);
}

TEST(EntityTypeTest, MutableChildOfEntityClassCopiesTheEmptyInstance)
{
    // The appended child carries the creation time of the shared empty
    // instance, not the time of the call.
    DataSetElement provenance{"Provenance", S::DATASETS};
    const Tool& empty = EmptyInstance<Tool>();
    // ChildByLabel appends a copy of the shared empty instance, so the new child's CreatedAt
    // equals that instance's, not the time of this call.
    Tool& tool = provenance.ChildByLabel<Tool>("ParentTool");
    EXPECT_NE(&tool, &empty);
    EXPECT_EQ(tool.CreatedAt(), empty.CreatedAt());
}
