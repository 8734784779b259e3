/*
 * Tests CollectionMetadata: new and input-read elements and their associated name, the kit
 * accessors' empty reads and appends, AutomationParameters reached through Automation,
 * Collections' xmlns, raw-XML construction, its error messages and its nesting limit. ErrorOf
 * returns the message of the exception its callable throws.
 */
#include "rellix/dataset/CollectionMetadata.h"

#include <gtest/gtest.h>

#include "rellix/dataset/Collections.h"
#include "rellix/dataset/NamespaceTable.h"
#include "rellix/testing/Fixtures.h"

using namespace Nuvora::BAM;
using internal::DataSetElement;
using Nuvora::BAM::testing::ErrorOf;
using S = SchemaNamespace;

TEST(CollectionMetadataTest, NewElementIsAStrictEntity)
{
    const CollectionMetadata metadata;
    EXPECT_EQ(metadata.QualifiedLabel(), "CollectionMetadata");
    EXPECT_EQ(metadata.Namespace(), S::COLLECTION_METADATA);
    EXPECT_EQ(metadata.MetaType(), "CollectionMetadata");
    // rfind with position 0 is a prefix test: the name must start with the lowercased type name
    // and a dash.
    EXPECT_EQ(metadata.TimeStampedName().rfind("collectionmetadata-", 0), 0u);
    // Only the length is checked: 36 characters, the length of a canonical hyphenated UUID string.
    EXPECT_EQ(metadata.UniqueId().size(), 36u);
    EXPECT_EQ(metadata.AssociatedName(), "");

    // A read element starts with no attributes, unlike a new one.
    const CollectionMetadata read{internal::FromInputXml{}};
    EXPECT_TRUE(read.Attributes().empty());
    EXPECT_TRUE(read.IsFromInputXml());

    // The associated name goes along with copies.
    CollectionMetadata named{"movie"};
    EXPECT_EQ(named.AssociatedName(), "movie");
    EXPECT_EQ(CollectionMetadata(named).AssociatedName(), "movie");
    // Reading the child back as a CollectionMetadata shows that the stored element keeps its type
    // and its name.
    DataSetElement parent{"Collections", S::NONE};
    parent.AddChild(named);
    EXPECT_EQ(parent.ChildAt<CollectionMetadata>(0).AssociatedName(), "movie");
    const CollectionMetadata namedRead{"m", internal::FromInputXml{}};
    EXPECT_EQ(namedRead.AssociatedName(), "m");
    EXPECT_TRUE(namedRead.Attributes().empty());
}

TEST(CollectionMetadataTest, KitsReadEmptyAndAppendWhenMutable)
{
    CollectionMetadata metadata;
    EXPECT_FALSE(metadata.HasControlKit());
    // as_const selects the const overload. Equal addresses show that the shared empty is returned,
    // and the child count of 0 shows nothing was appended.
    EXPECT_EQ(&std::as_const(metadata).ControlKit(), &internal::EmptyInstance<ControlKit>());
    EXPECT_EQ(metadata.ChildCount(), 0u);

    // The mutable form appends the kit, and PartNumber is set on the kit in the tree.
    metadata.ControlKit().PartNumber("1");
    EXPECT_TRUE(metadata.HasControlKit());
    EXPECT_EQ(metadata.ChildCount(), 1u);
    EXPECT_EQ(std::as_const(metadata).ControlKit().PartNumber(), "1");

    BindingKit binding;
    binding.PartNumber("2");
    metadata.SequencingKitPlate().PartNumber("3");
    // The second setter on the same kit replaces it in place, so the count is 3, not 4, and the
    // part number read back is the later "4".
    metadata.BindingKit(binding).BindingKit(binding.PartNumber("4"));
    EXPECT_EQ(metadata.ChildCount(), 3u);
    EXPECT_EQ(std::as_const(metadata).BindingKit().PartNumber(), "4");
    EXPECT_EQ(std::as_const(metadata).SequencingKitPlate().PartNumber(), "3");

    EXPECT_FALSE(metadata.HasTemplatePrepKit());
    metadata.TemplatePrepKit(TemplatePrepKit{}.PartNumber("5"));
    EXPECT_TRUE(metadata.HasTemplatePrepKit());
    PPAConfig config;
    config.ConfigText("{}");
    metadata.PPAConfig(config);
    EXPECT_EQ(std::as_const(metadata).PPAConfig().ConfigText(), "{}");
    EXPECT_TRUE(metadata.HasPPAConfig());

    // Children stay in the order they were first appended; a later setter does not move an
    // existing child.
    std::vector<std::string> labels;
    for (const auto& child : metadata.Children()) labels.push_back(child->QualifiedLabel());
    EXPECT_EQ(labels, (std::vector<std::string>{"ControlKit", "SequencingKitPlate", "BindingKit",
                                                "TemplatePrepKit", "PPAConfig"}));
}

TEST(CollectionMetadataTest, AutomationParametersThroughAutomation)
{
    CollectionMetadata metadata;
    EXPECT_FALSE(metadata.HasAutomationParameters());
    EXPECT_EQ(&std::as_const(metadata).AutomationParameters(),
              &internal::EmptyInstance<AutomationParameters>());

    // The mutable Automation() alone appends only the Automation level.
    metadata.Automation();
    EXPECT_FALSE(metadata.HasAutomationParameters());

    AutomationParameters& parameters = metadata.AutomationParameters();
    EXPECT_TRUE(metadata.HasAutomationParameters());
    ASSERT_EQ(metadata.ChildCount(), 1u);
    const DataSetElement& automation = metadata.ChildAt(0);
    EXPECT_EQ(automation.QualifiedLabel(), "Automation");
    ASSERT_EQ(automation.ChildCount(), 1u);
    // The reference handed out is the very child in the tree, not a copy.
    EXPECT_EQ(&automation.ChildAt(0), &parameters);

    AutomationParameters replacement;
    replacement.MovieLength(30.0);
    metadata.AutomationParameters(replacement);
    // The movie length is kept as parameter text with six decimals.
    EXPECT_EQ(std::as_const(metadata).AutomationParameters().Parameter("MovieLength"), "30.000000");
    EXPECT_EQ(automation.ChildCount(), 1u);

    // From an empty element the mutable form appends both levels.
    CollectionMetadata empty;
    empty.AutomationParameters().HasN2Switch(true);
    EXPECT_TRUE(std::as_const(empty).Automation().AutomationParameters().HasN2Switch());
}

TEST(CollectionMetadataTest, CollectionsDeclareTheCollectionMetadataNamespace)
{
    // The URI comes from a default namespace table, and Collections is expected to carry it in
    // both construction forms.
    const std::string uri = NamespaceTable{}.Entry(S::COLLECTION_METADATA).Uri();
    const Collections collections;
    EXPECT_EQ(collections.QualifiedLabel(), "Collections");
    EXPECT_EQ(collections.Namespace(), S::NONE);
    EXPECT_EQ(collections.Attribute("xmlns"), uri);
    const Collections read{internal::FromInputXml{}};
    EXPECT_EQ(read.Attribute("xmlns"), uri);
    EXPECT_TRUE(read.IsFromInputXml());
}

TEST(CollectionMetadataTest, FromRawXmlKeepsNamesAttributesAndChildren)
{
    // The input covers a prefix with its declaration, comments, CDATA, an entity reference and
    // text split around a comment.
    const std::string xml = R"(<?xml version="1.0"?>
<nvmeta:CollectionMetadata xmlns:nvmeta="urn:m" Context="m1" Status="Done">root text
  <BioSamples><BioSample Name="s1"/></BioSamples>
  <nvmeta:Automation><AutomationParameters><AutomationParameter Name="x"/></AutomationParameters></nvmeta:Automation>
  <!-- comment -->
  <Movie Length="30">movie <!-- c -->text<![CDATA[ & more]]><Inner/>
  </Movie>
</nvmeta:CollectionMetadata>)";
    const CollectionMetadata metadata{CollectionMetadata::FromRawXml{}, xml};
    EXPECT_EQ(metadata.QualifiedLabel(), "nvmeta:CollectionMetadata");
    EXPECT_EQ(metadata.Prefix(), "nvmeta");
    EXPECT_EQ(metadata.LocalName(), "CollectionMetadata");
    EXPECT_TRUE(metadata.IsFromInputXml());
    EXPECT_EQ(metadata.Namespace(), S::COLLECTION_METADATA);
    // The root's text is everything before its first child element, including the line break and
    // indentation.
    EXPECT_EQ(metadata.Text(), "root text\n  ");
    EXPECT_EQ(metadata.Attributes(),
              (std::map<std::string, std::string>{
                  {"Context", "m1"}, {"Status", "Done"}, {"xmlns:nvmeta", "urn:m"}}));

    // Three children, because comments are not elements.
    ASSERT_EQ(metadata.ChildCount(), 3u);
    const DataSetElement& samples = metadata.ChildAt(0);
    EXPECT_EQ(samples.QualifiedLabel(), "BioSamples");
    // "BioSamples" reaches SAMPLE_INFO through the "BioSample" substring.
    EXPECT_EQ(samples.Namespace(), S::SAMPLE_INFO);
    EXPECT_EQ(samples.ChildAt(0).Namespace(), S::SAMPLE_INFO);
    EXPECT_EQ(samples.ChildAt(0).Attribute("Name"), "s1");

    const DataSetElement& automation = metadata.ChildAt(1);
    EXPECT_EQ(automation.QualifiedLabel(), "nvmeta:Automation");
    // The prefixed name contains neither substring, so it gets COLLECTION_METADATA.
    EXPECT_EQ(automation.Namespace(), S::COLLECTION_METADATA);
    EXPECT_EQ(automation.ChildAt(0).Namespace(), S::BASE_DATA_MODEL);
    EXPECT_EQ(automation.ChildAt(0).ChildAt(0).Namespace(), S::BASE_DATA_MODEL);

    const DataSetElement& movie = metadata.ChildAt(2);
    EXPECT_EQ(movie.Namespace(), S::COLLECTION_METADATA);
    EXPECT_EQ(movie.Text(), "movie text & more");
    EXPECT_EQ(movie.Attribute("Length"), "30");
    EXPECT_EQ(movie.ChildCount(), 1u);
    // Only the root is marked as read from input; descendants are not.
    EXPECT_FALSE(movie.IsFromInputXml());

    // Every descendant is a plain element: typed reads fall back to empty.
    EXPECT_TRUE(metadata.HasAutomation());
    EXPECT_FALSE(metadata.HasAutomationParameters());
    // The child is a plain DataSetElement, so a typed read of it throws std::bad_cast.
    EXPECT_THROW(metadata.ChildAt<Automation>(1), std::bad_cast);
}

TEST(CollectionMetadataTest, FromRawXmlRefusesTextsThatAreNotXml)
{
    const std::string prefix =
        "[rellix] dataset ERROR: could not create CollectionMetadata from raw XML";
    const auto error = [](const std::string& xml) {
        return ErrorOf<std::runtime_error>([&] {
            CollectionMetadata{CollectionMetadata::FromRawXml{}, xml};
        });
    };
    // What pugixml refuses keeps its status, followed by the XML gate's line
    // and reason; what only the gate refuses has those alone.
    EXPECT_EQ(error("<a><b></a>"),
              prefix + ", error code:14, line 1: Opening and ending tag mismatch: b line 1 and a");
    EXPECT_EQ(error(""), prefix + ", error code:16, line 1: Document is empty");
    EXPECT_EQ(error("<a x=1/>"), prefix + ", error code:12, line 1: AttValue: \" or ' expected");
    EXPECT_EQ(error("<a\nx='1' x='2'/>"), prefix + ", line 2: Attribute x redefined");
    EXPECT_EQ(error("<nvmeta:a/>"),
              prefix + ", line 1: Namespace prefix nvmeta on a is not defined");
    EXPECT_EQ(error("<a>&e;</a>"), prefix + ", line 1: Entity 'e' not defined");
    // pugixml reads the string as UTF-8, whatever it declares.
    const std::string declaration = "<?xml version=\"1.0\" encoding=";
    // A declared encoding other than UTF-8 is refused even when the bytes themselves are valid
    // UTF-8.
    EXPECT_EQ(
        error(declaration + "\"ISO-8859-1\"?><a>caf\xC3\xA9</a>"),
        prefix + ", line 1: encoding ISO-8859-1 is not read in XML given as a string: UTF-8 is");
    EXPECT_EQ(error(declaration + "'latin1'?><a>caf\xE9</a>"),
              prefix + ", line 1: encoding latin1 is not read in XML given as a string: UTF-8 is");
    // The explicit length of 10 keeps the embedded NUL bytes. The text starts with a UTF-16
    // little-endian byte order mark, and pugixml refuses it as well.
    EXPECT_EQ(error(std::string{"\xFF\xFE<\0a\0/\0>\0", 10}),
              prefix +
                  ", error code:5, line 1: encoding UTF-16 is not read in XML given as a "
                  "string: UTF-8 is");
    // Text after a child element is refused even though pugixml would parse it.
    EXPECT_EQ(error("<a>\n<b/>tail</a>"),
              prefix +
                  ", line 2: element a has text after its child element b: an element's "
                  "text is read before its first child element only");
    EXPECT_EQ(error("<a>\n<b/>\n\xC3\xA9\n\n\n</a>"),
              prefix +
                  ", line 3: element a has text after its child element b: an element's "
                  "text is read before its first child element only");
    // Over libxml2's limit on a text node.
    EXPECT_EQ(error("<a>\n<b>" + std::string(11'000'000, 'x') + "</b></a>"),
              prefix + ", line 2: xmlSAX2Characters: huge text node");
}

TEST(CollectionMetadataTest, FromRawXmlTakesNestingAsDeepAsTheGate)
{
    // Builds depth levels of nested "e" elements, with no text.
    const auto nested = [](const size_t depth) {
        std::string xml;
        for (size_t i = 0; i < depth; ++i) xml += "<e>";
        for (size_t i = 0; i < depth; ++i) xml += "</e>";
        return xml;
    };
    // The root and 256 levels below it.
    const CollectionMetadata metadata{CollectionMetadata::FromRawXml{}, nested(257)};
    const DataSetElement* element = &metadata;
    size_t levels = 1;
    // Walks the single-child chain downward, counting the root as the first level.
    while (element->ChildCount() == 1) {
        element = &element->ChildAt(0);
        ++levels;
    }
    EXPECT_EQ(levels, 257u);
    // One level too deep and far too deep are refused with the same depth message.
    for (const size_t depth : {258, 100000})
        EXPECT_NE(ErrorOf<std::runtime_error>([&] {
                      CollectionMetadata{CollectionMetadata::FromRawXml{}, nested(depth)};
                  }).find("Excessive depth in document: 256"),
                  std::string::npos);
}
