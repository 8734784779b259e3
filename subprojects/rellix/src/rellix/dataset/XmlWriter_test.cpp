/*
 * Tests XmlWriter by round trips. Each test builds a dataset, either by reading XML through the
 * local Read helper or by making elements through the API. It then writes the dataset with Write
 * or XmlWriter::ToStream and checks the text in several ways: by the positions of substrings, by a
 * namespace-aware parse (ExpandedNamesByTag, ExpandedElementsByTag), by xmllint or libxml2
 * directly, and by reading it back. A refusal is checked by its exact std::runtime_error message
 * from ErrorOf and by an empty stream afterwards, since the writer builds the whole document
 * before it writes. The helpers share no state, and each test makes its own datasets and temporary
 * directories.
 */
#include "rellix/dataset/XmlWriter.h"

#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "rellix/dataset/CollectionMetadata.h"
#include "rellix/dataset/DataSetIO.h"
#include "rellix/dataset/DeepCopy.h"
#include "rellix/dataset/TypedDataSets.h"
#include "rellix/dataset/XmlReader.h"
#include "rellix/files/FileUtilities.h"
#include "rellix/testing/ExpandedNames.h"
#include "rellix/testing/Fixtures.h"
#include "rellix/testing/NamespaceHeavyDocument.h"
#include "rellix/testing/TempDirectory.h"
#include "rellix/testing/Xmllint.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::testing::ErrorOf;
using Nuvora::BAM::testing::ExpandedElementsByTag;
using Nuvora::BAM::testing::ExpandedNamesByTag;
using Nuvora::BAM::testing::ReadFile;
using Nuvora::BAM::testing::TempDirectory;
using Nuvora::BAM::testing::XmllintSays;
using Nuvora::BAM::testing::XmllintXPath;

namespace {

// Parses XML text from memory through the same reader the file functions use, so every round trip
// below is Write(*Read(text)).
std::unique_ptr<DataSetBase> Read(const std::string& xml)
{
    std::istringstream in{xml};
    return XmlReader::FromStream(in);
}

// Path mode 1 is the default here. Under it, an id whose directory is the working directory is
// written as stored, and any other relative id is resolved. The ResourceIds test passes 0 itself
// to see resolution.
std::string Write(const DataSetBase& dataset, int32_t pathMode = 1)
{
    std::ostringstream out;
    XmlWriter::ToStream(dataset, out, pathMode);
    return out.str();
}

// Taken from a fresh table, so the documents built here bind the same URI that the writer declares
// for the datasets schema.
const std::string DataSetsUri = NamespaceTable{}.Entry(SchemaNamespace::DATASETS).Uri();
// XML reserves this namespace for declarations; binding any prefix, or the default namespace, to
// it must be refused by the XML gate.
const std::string XmlnsUri = "http://www.w3.org/2000/xmlns/";

// What xmllint says of the document; empty when it reads it as namespace
// well-formed XML.
std::string Lint(const std::string& xml)
{
    // Each call writes into its own temporary directory, so successive calls never read each
    // other's file.
    const TempDirectory dir;
    return XmllintSays(dir.Write("lint.xml", xml));
}

// A document with an element of every class, as another tool might write it.
std::string EveryClassDocument(const std::string& declarations = {})
{
    // The prefixes nvbase and nvsi are used but declared only through `declarations`, which every
    // caller fills. Collections sets its own default namespace, urn:x, for its subtree. The
    // children of CollectionMetadata appear out of schema order, with Automation first and Other
    // before WellSample, so the writer's reordering shows in the output.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<nvds:SubreadSet xmlns:nvds=\"" +
           DataSetsUri + "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" " +
           declarations +
           " "
           "Name=\"all\" MetaType=\"Nuvora.DataSet.SubreadSet\" UniqueId=\"u1\">\n"
           "<nvbase:ExternalResources><nvbase:ExternalResource ResourceId=\"a.bam\">"
           "<nvbase:FileIndices><nvbase:FileIndex ResourceId=\"a.bam.bai\"/></nvbase:FileIndices>"
           "<nvbase:ExternalResources><nvbase:ExternalResource ResourceId=\"s.bam\"/>"
           "</nvbase:ExternalResources><nvbase:Extensions><nvbase:ExtensionElement>x"
           "</nvbase:ExtensionElement></nvbase:Extensions></nvbase:ExternalResource>"
           "</nvbase:ExternalResources>\n"
           "<nvds:Filters><nvds:Filter><nvbase:Properties><nvbase:Property Name=\"rname\" "
           "Operator=\"=\" Value=\"chr1\"/></nvbase:Properties></nvds:Filter></nvds:Filters>\n"
           "<nvds:DataSetMetadata><nvds:TotalLength>10</nvds:TotalLength>"
           "<nvds:NumRecords>2</nvds:NumRecords>"
           "<Collections xmlns=\"urn:x\"><CollectionMetadata Context=\"m1\">"
           "<Automation><nvbase:AutomationParameters><nvbase:AutomationParameter Name=\"p\" "
           "SimpleValue=\"1\"/></nvbase:AutomationParameters></Automation>"
           "<Movie/><ControlKit PartNumber=\"1\"/><TemplatePrepKit/><BindingKit/>"
           "<SequencingKitPlate/><PPAConfig>cfg</PPAConfig><Other/><WellSample/>"
           "</CollectionMetadata></Collections>"
           "<nvsi:BioSamples><nvsi:BioSample Name=\"s\"><nvsi:DNABarcodes>"
           "<nvsi:DNABarcode Name=\"bc\" UniqueId=\"b1\"/></nvsi:DNABarcodes></nvsi:BioSample>"
           "</nvsi:BioSamples><nvds:Provenance CreatedBy=\"me\"><nvds:ParentTool Name=\"t\"/>"
           "</nvds:Provenance></nvds:DataSetMetadata>\n"
           "<nvds:DataSets><nvds:DataSet Name=\"inner\"/><AlignmentSet/>"
           "</nvds:DataSets></nvds:SubreadSet>\n";
}

}  // namespace

TEST(XmlWriterTest, ReadingAndWritingIsAFixedPointAfterOneCycle)
{
    // A document that declares the namespaces it uses gains no root
    // attribute on writing, so one cycle gives the fixed point.
    NamespaceTable table;
    // Declares the three table prefixes the document uses besides nvds, with the URIs the writer
    // itself would declare, so the writer finds nothing to add for them.
    std::string prefixes;
    for (const auto& [prefix, ns] : {std::pair{"nvbase", SchemaNamespace::BASE_DATA_MODEL},
                                     std::pair{"nvmeta", SchemaNamespace::COLLECTION_METADATA},
                                     std::pair{"nvsi", SchemaNamespace::SAMPLE_INFO}})
        prefixes += std::string{" xmlns:"} + prefix + "=\"" + table.Entry(ns).Uri() + "\"";
    const std::string once = Write(*Read(EveryClassDocument(
        "xmlns=\"" + DataSetsUri + "\" xsi:schemaLocation=\"" + DataSetsUri + "\"" + prefixes)));
    // The reread text must be written back byte for byte.
    EXPECT_EQ(Write(*Read(once)), once);

    // One without the default namespace and schema location gains them
    // after its stored attributes; read back, all root attributes are in
    // name order, and stay so.
    const std::string first = Write(*Read(EveryClassDocument(prefixes)));
    const std::string second = Write(*Read(first));
    // The first write appends the added attributes after the stored ones. Rereading stores them
    // all, and the next write puts them in name order, so the two texts differ.
    EXPECT_NE(second, first);
    // The same size shows that the difference is a reordering: no attribute was added or lost.
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(Write(*Read(second)), second);
    // After one more cycle, the document that lacked the default namespace matches the fully
    // declared one exactly.
    EXPECT_EQ(second, once);

    // rfind from position 0 can only match at 0, so this checks that the text starts with the
    // declaration and then the root under the nvds prefix.
    EXPECT_EQ(once.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<nvds:SubreadSet ", 0), 0u);
    // Collection metadata children in their schema's order, others after.
    const size_t movie = once.find("<Movie");
    // The input had Automation first and WellSample last; the output puts Movie before WellSample
    // and WellSample before Automation.
    EXPECT_LT(movie, once.find("<WellSample"));
    EXPECT_LT(once.find("<WellSample"), once.find("<Automation"));
    EXPECT_LT(once.find("<SequencingKitPlate"), once.find("<PPAConfig"));
    // Other was between PPAConfig and WellSample in the input; in the output it follows PPAConfig
    // and comes after the schema's children.
    EXPECT_LT(once.find("<PPAConfig"), once.find("<Other"));
    // Filter is two levels below the root (SubreadSet, Filters, Filter), so it starts a new line
    // indented by two tabs.
    EXPECT_NE(once.find("\n\t\t<nvds:Filter>"), std::string::npos);
}

TEST(XmlWriterTest, ProgramMadeElementsTakeTheTablesPrefixes)
{
    SubreadSet dataset;
    // Every element here is made through the typed API, so each is program-made and takes its
    // prefix from the table, not from a document.
    dataset.ExternalResources().Add(ExternalResource{"Nuvora.SubreadFile.SubreadBamFile", "a.bam"});
    dataset.Filters().Add(Filter{});
    dataset.Metadata().NumRecords("1");
    // Only asking for CollectionMetadata brings Collections into the tree; it is written with its
    // own default namespace declaration rather than a prefix.
    dataset.Metadata().CollectionMetadata();
    const std::string xml = Write(dataset);

    EXPECT_NE(xml.find("<nvds:SubreadSet "), std::string::npos);
    EXPECT_NE(xml.find("<nvbase:ExternalResource "), std::string::npos);
    // An element with no text and no children is written self-closing, with a space before the
    // slash.
    EXPECT_NE(xml.find("<nvds:Filter />"), std::string::npos);
    EXPECT_NE(xml.find("NumRecords>1</"), std::string::npos);
    EXPECT_NE(xml.find("<Collections xmlns="), std::string::npos);
    const size_t xmlns = xml.find(" xmlns=\"" + DataSetsUri + "\"");
    const size_t xsi = xml.find(" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"");
    const size_t location = xml.find(" xsi:schemaLocation=\"" + DataSetsUri + "\"");
    // These comparisons pin the root's order: a stored attribute such as Version, then the default
    // namespace, xsi, schemaLocation, and then the table declarations nvbase, nvmeta and nvds in
    // that sequence.
    EXPECT_LT(xml.find(" Version="), xmlns);
    EXPECT_LT(xmlns, xsi);
    EXPECT_LT(xsi, location);
    EXPECT_LT(location, xml.find(" xmlns:nvbase="));
    EXPECT_LT(xml.find(" xmlns:nvbase="), xml.find(" xmlns:nvmeta="));
    EXPECT_LT(xml.find(" xmlns:nvmeta="), xml.find(" xmlns:nvds="));
}

TEST(XmlWriterTest, UnknownNamespaceDeclarationsLendNoPrefix)
{
    // The document gives NONE the prefix xsi; a plain element the program
    // adds is still written without one.
    auto dataset = Read("<DataSet xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>");
    // Reading the xsi declaration gave the table's NONE entry the prefix xsi, which is the case
    // ElementName handles by writing NONE elements without any prefix.
    EXPECT_EQ(dataset->Namespaces().Entry(SchemaNamespace::NONE).Prefix(), "xsi");
    dataset->AddChild(internal::DataSetElement{"Note", SchemaNamespace::NONE});
    const std::string xml = Write(*dataset);
    // The expected form is unprefixed and self-closing, even though the table would offer xsi for
    // NONE.
    EXPECT_NE(xml.find("<Note />"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("xsi:Note"), std::string::npos);
}

TEST(XmlWriterTest, ResourceIdsNameTheirFilesFromTheStreamsWorkingDirectory)
{
    // Path mode 0 resolves every id; otherwise a relative id of another
    // directory than the working one, which a reader of the stream resolves
    // it against, is resolved and every other id written as stored.
    const std::string cwd = Nuvora::BAM::FileUtilities::CurrentWorkingDirectory();
    struct Case {
        std::string directory;
        std::string stored;
        std::string resolved;
        std::string asStored;  // path mode 1, or read from XML
    };
    // For directory /data and stored sub/a.bam, mode 0 joins them to /data/sub/a.bam. Mode 1 gives
    // the same because /data is not the working directory. Only the cwd case keeps sub/a.bam under
    // mode 1. ./a.bam loses its dot segment when resolved. A file URI becomes a plain path when
    // resolved but stays a URI when written as stored. An absolute path is the same in every
    // column.
    for (const Case& c : std::vector<Case>{
             {"/data", "sub/a.bam", "/data/sub/a.bam", "/data/sub/a.bam"},
             {"/data", "./a.bam", "/data/a.bam", "/data/a.bam"},
             {"/data", "file:///x/a.bam", "/x/a.bam", "file:///x/a.bam"},
             {"/data", "/abs/a.bam", "/abs/a.bam", "/abs/a.bam"},
             {cwd, "sub/a.bam", cwd + "/sub/a.bam", "sub/a.bam"},
         }) {
        SubreadSet dataset;
        dataset.SetPath(c.directory);
        dataset.ResourceId("root.bam");
        dataset.ExternalResources().Add(ExternalResource{"t", c.stored});
        // Path mode 0 is expected to give the resolved form.
        EXPECT_NE(Write(dataset, 0).find("ResourceId=\"" + c.resolved + "\""), std::string::npos)
            << c.stored;
        // Path mode 1 gives the as-stored column.
        EXPECT_NE(Write(dataset, 1).find("ResourceId=\"" + c.asStored + "\""), std::string::npos)
            << c.stored;
        // The root's own ResourceId stays root.bam even under mode 0, since only ids below the
        // root are resolved.
        EXPECT_NE(Write(dataset, 0).find("ResourceId=\"root.bam\""), std::string::npos);
        // Once the dataset is marked as read from an XML file, mode 0 is expected to write ids as
        // mode 1 does.
        dataset.SetReadFromXmlFile(true);
        EXPECT_NE(Write(dataset, 0).find("ResourceId=\"" + c.asStored + "\""), std::string::npos)
            << c.stored;
    }
}

TEST(XmlWriterTest, UnnamedRootFailsAndWritesNothing)
{
    // An empty root name, made as if read from XML; the writer must refuse it before anything
    // reaches the stream.
    const DataSetBase dataset{"", "", internal::FromInputXml{}, SchemaNamespace::DATASETS};
    std::ostringstream out;
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { XmlWriter::ToStream(dataset, out, 0); }),
              "[rellix] XML writer ERROR: could not convert dataset node to XML");
    // An empty stream after the throw shows that no part of the document was written.
    EXPECT_TRUE(out.str().empty());
}

TEST(XmlWriterTest, EveryWrittenPrefixIsDeclared)
{
    const NamespaceTable table;
    const std::string baseUri = table.Entry(SchemaNamespace::BASE_DATA_MODEL).Uri();
    // Merged in: a resource whose document chose other prefixes, with an
    // element of a namespace the table does not know.
    auto other = Read("<ds:SubreadSet xmlns:ds=\"" + DataSetsUri + "\" xmlns:base=\"" + baseUri +
                      "\" xmlns:x=\"urn:example:notes\"><base:ExternalResources>"
                      "<base:ExternalResource ResourceId=\"b.bam\"><x:Note>n</x:Note>"
                      "</base:ExternalResource></base:ExternalResources></ds:SubreadSet>");
    // Ours gives "base" another of the namespaces, so the merged "base:"
    // names take a prefix that stands for theirs.
    auto mine = Read("<SubreadSet xmlns:base=\"" + DataSetsUri +
                     "\"><ExternalResources><ExternalResource ResourceId=\"a.bam\"/>"
                     "</ExternalResources></SubreadSet>");
    *mine += *other;
    // Neither document declares nvsample; the expectation below requires it declared with the
    // SAMPLE_INFO URI.
    mine->AddChild(internal::DataSetElement{"nvsample:Made", SchemaNamespace::NONE});
    const std::string xml = Write(*mine);

    // In the written root, base stands for the datasets URI, so the merged base: names come out as
    // nvbase:, a prefix that stands for their own namespace.
    EXPECT_NE(xml.find("<nvbase:ExternalResource ResourceId=\"b.bam\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find(" xmlns:nvbase=\"" + baseUri + "\""), std::string::npos) << xml;
    // x is declared only on the merged document's root, which is not written, yet its Note is
    // written, so the declaration must reappear.
    EXPECT_NE(xml.find(" xmlns:x=\"urn:example:notes\""), std::string::npos) << xml;
    EXPECT_NE(xml.find(" xmlns:nvsample=\"" + table.Entry(SchemaNamespace::SAMPLE_INFO).Uri()),
              std::string::npos)
        << xml;
    // Read back, the merged resource is still the resource with its note.
    const auto back = Read(xml);
    // Index 1: the merged resource follows the one from mine, and it is still found by the reader
    // after the prefix change.
    EXPECT_EQ(back->ExternalResources()[1].ResourceId(), "b.bam");

    // An empty lint result means xmllint reads the text as namespace well-formed XML.
    EXPECT_EQ(Lint(xml), "");

    // A prefix nothing declares is refused rather than written undeclared.
    SubreadSet made;
    // Nothing in this dataset declares zz; the message names both the prefix and the full element
    // name.
    made.AddChild(internal::DataSetElement{"zz:Made", SchemaNamespace::NONE});
    std::ostringstream out;
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { XmlWriter::ToStream(made, out, 1); }),
              "[rellix] XML writer ERROR: no namespace is known for prefix zz of zz:Made");
    EXPECT_TRUE(out.str().empty());
}

TEST(XmlWriterTest, TreesDeeperThanTheReaderTakesAreRefusedWithoutOutput)
{
    // A program-made tree of 100,000 levels: refused, copied and released
    // without one call per level.
    constexpr size_t levels = 100000;
    SubreadSet dataset;
    // Each new child becomes the parent of the next, so the tree is one chain that is levels deep.
    internal::DataSetElement* parent = &dataset;
    for (size_t i = 0; i < levels; ++i) {
        parent->AddChild(internal::DataSetElement{"Level", SchemaNamespace::NONE});
        parent = parent->Children().back().get();
    }
    std::ostringstream out;
    const std::string error =
        ErrorOf<std::runtime_error>([&] { XmlWriter::ToStream(dataset, out, 1); });
    // Only the start of the message is compared, through rfind at 0; the text after the limit is
    // not checked.
    EXPECT_EQ(error.rfind("[rellix] XML writer ERROR: elements nested deeper than 256 levels", 0),
              0u)
        << error;
    // Nothing reaches the stream, even though the depth limit is crossed long before the end of
    // the chain.
    EXPECT_TRUE(out.str().empty());
    // DeepCopy of the 100,000-level chain must finish; a first child at a different address shows
    // the children were copied, not shared.
    const auto copy = internal::DeepCopy(dataset);
    EXPECT_NE(copy->Children().front(), dataset.Children().front());

    // The deepest tree the reader takes is written and read back.
    SubreadSet deepest;
    parent = &deepest;
    // Exactly MaxDepth levels below the root; the test expects this tree to be written, read back
    // and written again.
    for (size_t i = 0; i < XmlReader::MaxDepth; ++i) {
        parent->AddChild(internal::DataSetElement{"Level", SchemaNamespace::NONE});
        parent = parent->Children().back().get();
    }
    const std::string once = Write(*Read(Write(deepest)));
    // EXPECT_TRUE on == reports a mismatch without printing both deep texts, which EXPECT_EQ would
    // do.
    EXPECT_TRUE(Write(*Read(once)) == once);
}

TEST(XmlWriterTest, ElementsKeepTheirNamespacesThroughMergeAndSave)
{
    // Every tagged element of the inputs, and the program-made ones, must
    // have the same {uri}local in the output as in its input, by a
    // namespace-aware parse of both; and the output must read back.
    const std::string baseUri = NamespaceTable{}.Entry(SchemaNamespace::BASE_DATA_MODEL).Uri();
    // Every element to be compared carries a tag attribute, so the namespace-aware parse can pair
    // an element in the input with its copy in the output.
    const auto document = [](const std::string& declarations, const std::string& resources) {
        return "<DataSet " + declarations + "><ExternalResources>" + resources +
               "</ExternalResources></DataSet>";
    };
    struct Case {
        std::string name;
        std::vector<std::string> inputs;          // the first, with the others merged in
        std::map<std::string, std::string> made;  // tags of program-made elements
    };
    // Case 1: the document binds nvds to urn:evil, so the program-made DataSetMetadata and
    // NumRecords, whose table prefix is nvds, must not be written as nvds: there. Case 2: the
    // merged ExternalResource is in the base namespace through its own default declaration and
    // must keep it under a root whose default is the datasets URI. Case 3: x stands for urn:one in
    // one input and urn:two in the other, and Plain undeclares the default namespace, so it must
    // stay of no namespace.
    const std::vector<Case> cases{
        {"a prefix of the table bound elsewhere by the document",
         {document("xmlns=\"" + DataSetsUri + "\" xmlns:nvds=\"urn:evil\"",
                   "<ExternalResource tag=\"r\" ResourceId=\"a.bam\"/><nvds:Note tag=\"n\"/>")},
         {{"metadata", "{" + DataSetsUri + "}DataSetMetadata"},
          {"count", "{" + DataSetsUri + "}NumRecords"}}},
        {"a default namespace merged into another",
         {document("xmlns=\"" + DataSetsUri + "\" xmlns:nvbase=\"" + baseUri + "\"",
                   "<nvbase:ExternalResource tag=\"a\" ResourceId=\"a.bam\"/>"),
          document("xmlns=\"" + baseUri + "\"",
                   "<ExternalResource tag=\"b\" ResourceId=\"b.bam\"/>")},
         {}},
        {"one prefix bound to two namespaces",
         {document("xmlns=\"" + DataSetsUri + "\" xmlns:x=\"urn:one\"",
                   "<ExternalResource ResourceId=\"a.bam\"><x:Note tag=\"one\"/>"
                   "</ExternalResource>"),
          document("xmlns=\"" + DataSetsUri + "\" xmlns:x=\"urn:two\"",
                   "<ExternalResource ResourceId=\"b.bam\"><x:Note tag=\"two\"/>"
                   "<Plain tag=\"plain\" xmlns=\"\"/></ExternalResource>")},
         {}},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> expected = c.made;
        // Expected names start from the program-made tags and take each input tag's first expanded
        // name; a later input wins for a repeated tag.
        for (const std::string& input : c.inputs)
            for (const auto& [tag, names] : ExpandedNamesByTag(input)) expected[tag] = names.at(0);

        auto dataset = Read(c.inputs.front());
        for (size_t i = 1; i < c.inputs.size(); ++i) *dataset += *Read(c.inputs[i]);
        // Program-made elements are made only for cases that list them, and are tagged after
        // creation so the parse can find them.
        if (!c.made.empty()) {
            dataset->Metadata().NumRecords("1");
            dataset->Metadata().SetAttribute("tag", "metadata");
            dataset->Metadata()
                .ChildAt(dataset->Metadata().IndexOfChild("NumRecords"))
                .SetAttribute("tag", "count");
        }
        const std::string xml = Write(*dataset);
        const auto written = ExpandedNamesByTag(xml);
        for (const auto& [tag, name] : expected) {
            // Each expected tag must appear in the output; the loop then requires every element
            // with that tag to carry the expected name.
            ASSERT_EQ(written.count(tag), 1u) << c.name << ": " << tag << "\n" << xml;
            for (const std::string& writtenName : written.at(tag))
                EXPECT_EQ(writtenName, name) << c.name << ": " << tag << "\n" << xml;
        }
        // A second cycle must give the same expanded names, so the prefixes the writer chose
        // survive rereading.
        EXPECT_EQ(ExpandedNamesByTag(Write(*Read(xml))), written) << c.name;
    }
}

TEST(XmlWriterTest, TextsNoParserReadsAreRefusedWithoutOutput)
{
    struct Case {
        std::string label;
        std::string text;
        std::string attribute;
        std::string value;
        std::string fault;
    };
    // Names and texts are refused naming the element; reserved declarations
    // by the XML gate, naming the line of the text that would be written.
    const std::string gate =
        "cannot write a document that XML parsers refuse\n  line: 3\n  reason: ";
    // The first five cases fail the writer's own checks on characters and names, and their
    // messages name the element. The last five set namespace declarations as ordinary attributes;
    // these pass those checks and are refused by the XML gate in libxml2's wording. The second
    // case's value is not valid UTF-8.
    const std::vector<Case> cases{
        {"Note", "bell\a", "a", "1", "cannot write the text of element Note: character U+0007"},
        {"Note", "", "a", "caf\xE9",
         "cannot write the value of attribute a of element Note: invalid UTF-8"},
        {"Note", "", "a b", "1", "cannot write attribute name a b of element Note"},
        {"nvds:a:b", "", "a", "1", "cannot write the name of element nvds:a:b: more than one ':'"},
        {"xmlns:Note", "", "a", "1",
         "cannot write the name of element xmlns:Note: the prefix xmlns is reserved"},
        {"Note", "", "xmlns:x", "", gate + "xmlns:x: Empty XML namespace is not allowed"},
        {"Note", "", "xmlns:xml", "urn:q", gate + "xml namespace prefix mapped to wrong URI"},
        {"Note", "", "xmlns:xmlns", "urn:q",
         gate + "redefinition of the xmlns prefix is forbidden"},
        {"Note", "", "xmlns:p", XmlnsUri, gate + "reuse of the xmlns namespace name is forbidden"},
        {"Note", "", "xmlns", XmlnsUri, gate + "reuse of the xmlns namespace name is forbidden"},
    };
    for (const Case& c : cases) {
        SubreadSet dataset;
        // The label, text and attribute are all set in each case, but only one is faulty, so the
        // message shows which check caught it.
        internal::DataSetElement element{c.label, SchemaNamespace::NONE};
        element.Text() = c.text;
        element.SetAttribute(c.attribute, c.value);
        dataset.AddChild(element);
        std::ostringstream out;
        const std::string error =
            ErrorOf<std::runtime_error>([&] { XmlWriter::ToStream(dataset, out, 1); });
        // Only the start is compared, so the rest of the text, such as the gate's line and reason,
        // is not checked.
        EXPECT_EQ(error.rfind("[rellix] XML writer ERROR: " + c.fault, 0), 0u) << error;
        // The stream stays empty whether the writer's own checks or the gate refused the document.
        EXPECT_TRUE(out.str().empty());
    }
}

TEST(XmlWriterTest, TextsKeepEveryCharacterThroughSaveAndReload)
{
    // A carriage return written as it is would be read as a line end.
    const TempDirectory dir;
    auto dataset =
        Read("<DataSet><Note tag=\"read\" a=\"x&#13;y\">c&#13;d&#13;&#10;e</Note></DataSet>");
    // A program-made text with raw carriage returns, one of them followed by a line feed.
    dataset->Metadata().Text() = "a\rb\r\n";
    dataset->Metadata().SetAttribute("tag", "made");
    const std::string saved = dir.File("saved.xml");
    DataSetIO::ToFile(*dataset, saved, 1);
    EXPECT_EQ(XmllintSays(saved), "");

    const auto elements = ExpandedElementsByTag(ReadFile(saved));
    // An independent namespace-aware parse of the saved file gets the exact characters back, so no
    // \r became a line end.
    EXPECT_EQ(elements.at("made").at(0).text, "a\rb\r\n");
    EXPECT_EQ(elements.at("read").at(0).text, "c\rd\r\ne");
    EXPECT_EQ(elements.at("read").at(0).attributes.at("{}a"), "x\ry");
    // The library's own reload must agree with that parse.
    const auto reloaded = DataSetIO::FromUri(saved);
    EXPECT_EQ(reloaded->Metadata().Text(), "a\rb\r\n");
    EXPECT_EQ(reloaded->ChildAt(0).Text(), "c\rd\r\ne");
    EXPECT_EQ(reloaded->ChildAt(0).Attribute("a"), "x\ry");

    // References with leading zeros, in a text, a value and a namespace URI.
    const auto zeros = Read(
        "<DataSet><Zeros tag=\"z\" a=\"&#0000000032;b\" xmlns:p=\"urn:&#000000065;\">"
        "&#x000000041;<p:Sub/></Zeros></DataSet>");
    DataSetIO::ToFile(*zeros, saved, 1);
    EXPECT_EQ(XmllintSays(saved), "");
    // concat joins the first text node, the value of a and the child's namespace URI with |; the
    // trailing newline comes from xmllint's output.
    EXPECT_EQ(XmllintXPath(saved,
                           "concat(//*[@tag='z']/text()[1], '|', //*[@tag='z']/@a, '|', "
                           "namespace-uri(//*[@tag='z']/*))"),
              "A| b|urn:A\n");
    const auto zerosReloaded = DataSetIO::FromUri(saved);
    for (const DataSetBase* set : {zeros.get(), zerosReloaded.get()}) {
        EXPECT_EQ(set->ChildAt(0).Text(), "A");
        EXPECT_EQ(set->ChildAt(0).Attribute("a"), " b");
        // The declaration is kept as an attribute named xmlns:p whose value holds the reference
        // already resolved.
        EXPECT_EQ(set->ChildAt(0).Attribute("xmlns:p"), "urn:A");
        EXPECT_EQ(set->ChildAt(0).ChildAt(0).NamespaceUri(), "urn:A");
    }
}

TEST(XmlWriterTest, WhiteSpaceTextsReadBackAsThemselves)
{
    // Beside child elements the reader takes white space written as such for
    // layout; without them it is the text.
    struct Case {
        std::string text;
        bool beside;       // the element has a child element
        std::string note;  // the element as a document writes it; empty: set by the program
    };
    // In the last read case the text is only the two spaces from the CDATA section: the newline
    // before Sub is white space beside a child, taken as layout.
    const std::vector<Case> cases{
        {"   ", false, {}},
        {"\t", true, {}},
        {"\n", true, {}},
        {" \r\n\t\r", true, {}},
        {"  ", false, "<Note tag=\"t\">  </Note>"},
        {" ", true, "<Note tag=\"t\">&#32;<Sub/></Note>"},
        {"\t\n", false, "<Note tag=\"t\">&#9;&#10;</Note>"},
        {"\t\n", true, "<Note tag=\"t\">&#9;&#10;<Sub/></Note>"},
        {"  ", true, "<Note tag=\"t\"><![CDATA[  ]]>\n<Sub/></Note>"},
        // Longer than one text node may be: written in pieces.
        {std::string(10'000'001, ' '), true, {}},
        {std::string(10'000'000, 'x') + "\xC3\xA9" + std::string(9, 'y'), false, {}},
    };
    const TempDirectory dir;
    for (const Case& c : cases) {
        std::unique_ptr<DataSetBase> dataset;
        if (c.note.empty()) {
            dataset = std::make_unique<SubreadSet>();
            internal::DataSetElement note{"Note", SchemaNamespace::NONE};
            note.Text() = c.text;
            note.SetAttribute("tag", "t");
            if (c.beside) note.AddChild(internal::DataSetElement{"Sub", SchemaNamespace::NONE});
            dataset->AddChild(note);
        } else {
            // The newlines around the note are white space beside DataSet's child elements, so
            // only Note's own content becomes its text.
            dataset = Read("<DataSet>\n" + c.note + "\n</DataSet>");
        }
        // A made case is labelled by its text length, so failure output never prints a text of
        // millions of characters.
        const std::string label = c.note.empty() ? "made " + std::to_string(c.text.size()) : c.note;
        // Checks that the dataset holds the intended text before writing, so a later failure lies
        // in the write or the read.
        ASSERT_EQ(dataset->ChildAt(0).Text(), c.text) << label;
        const std::string saved = dir.File("saved.xml");
        DataSetIO::ToFile(*dataset, saved, 1);
        EXPECT_EQ(XmllintSays(saved), "") << label;
        // The text must come back both from an independent parse and, on the next line, from the
        // library's own reader.
        EXPECT_EQ(ExpandedElementsByTag(ReadFile(saved)).at("t").at(0).text, c.text) << label;
        EXPECT_EQ(DataSetIO::FromUri(saved)->ChildAt(0).Text(), c.text) << label;
    }
}

TEST(XmlWriterTest, ManyNamespaceDeclarationsKeepEveryPrefixBound)
{
    constexpr size_t count = 10'000;
    // The checks below expect child i to be in urn:p<i>, with its attribute a in urn:q<i>.
    const auto dataset = Read(Nuvora::BAM::testing::NamespaceHeavyDocument(count));
    ASSERT_EQ(dataset->ChildCount(), count);
    const std::string saved = Write(*dataset);

    // libxml2 resolves every name of the saved text as the document had it.
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> document{
        xmlReadMemory(saved.data(), static_cast<int>(saved.size()), nullptr, nullptr,
                      XML_PARSE_NONET),
        xmlFreeDoc};
    ASSERT_TRUE(document);
    size_t i = 0;
    for (const xmlNode* node = xmlDocGetRootElement(document.get())->children; node;
         node = node->next) {
        // Layout text between the elements is skipped, so i counts elements only.
        if (node->type != XML_ELEMENT_NODE) continue;
        const std::string n = std::to_string(i++);
        // Only the first attribute of each element is examined.
        ASSERT_TRUE(node->ns && node->properties && node->properties->ns) << n;
        EXPECT_EQ(reinterpret_cast<const char*>(node->ns->href), "urn:p" + n);
        EXPECT_EQ(reinterpret_cast<const char*>(node->properties->ns->href), "urn:q" + n);
        EXPECT_EQ(reinterpret_cast<const char*>(node->properties->name), std::string{"a"});
    }
    // i equal to count shows that no element was lost or added.
    EXPECT_EQ(i, count);
    const auto back = Read(saved);
    EXPECT_EQ(back->ChildAt(count - 1).NamespaceUri(), "urn:p" + std::to_string(count - 1));
    // The reread last child keeps both its element namespace and the attribute namespace recorded
    // under q9999.
    EXPECT_EQ(back->ChildAt(count - 1).AttributeNamespaceUris().at("q9999"), "urn:q9999");
}

TEST(XmlWriterTest, AttributesKeepTheirNamespacesThroughMergeCopyAndSave)
{
    // Every tagged element must have the same {uri}local attributes, with
    // the same values, in the output as in its input, by a namespace-aware
    // parse of both; and the output must be namespace well-formed and read
    // back the same.
    const auto document = [](const std::string& root, const std::string& resources,
                             const std::string& more = {}) {
        return "<DataSet xmlns=\"" + DataSetsUri + "\" " + root + "><ExternalResources>" +
               resources + "</ExternalResources>" + more + "</DataSet>";
    };
    // MERGE adds the whole second dataset with +=; COPY adds only its first child under the first
    // root.
    enum class Into { MERGE, COPY };
    struct Case {
        std::string name;
        std::string first;
        std::string second;  // merged into the first, or its first child copied there
        Into into;
    };
    // Renamed case: the merged p:x is in urn:2, which q names at the root, so it becomes q:x. The
    // merged q:x, in urn:9, then needs a prefix of its own, and neither may take the other's name.
    // Swapped and rotated cases: each attribute moves to the prefix that holds its namespace at
    // the root. Last case: the root's s:schemaLocation must stay its only schemaLocation, since
    // its attributes must equal the input's.
    const std::vector<Case> cases{
        {"a prefix the first document binds elsewhere",
         document("xmlns:x=\"urn:one\"",
                  "<ExternalResource tag=\"one\" ResourceId=\"a.bam\" x:note=\"1\"/>"),
         document("xmlns:x=\"urn:two\"",
                  "<ExternalResource tag=\"two\" ResourceId=\"b.bam\" x:note=\"2\" "
                  "xml:lang=\"en\" plain=\"p\"/>"),
         Into::MERGE},
        {"two prefixes the first document binds to one namespace",
         document("xmlns:a=\"urn:3\" xmlns:b=\"urn:3\"",
                  "<ExternalResource tag=\"first\" ResourceId=\"a.bam\" a:k=\"1\"/>"),
         document("xmlns:a=\"urn:1\" xmlns:b=\"urn:2\"",
                  "<ExternalResource tag=\"second\" ResourceId=\"b.bam\" a:k=\"1\" "
                  "b:k=\"2\"/>"),
         Into::MERGE},
        {"prefixes the two documents bind the other way round",
         document("xmlns:p=\"urn:one\" xmlns:q=\"urn:two\"", ""),
         document("xmlns:p=\"urn:two\" xmlns:q=\"urn:one\"",
                  "<ExternalResource tag=\"swapped\" ResourceId=\"r.bam\" p:x=\"A\" "
                  "q:x=\"B\"/>"),
         Into::MERGE},
        {"three prefixes the two documents bind in rotation",
         document("xmlns:p=\"urn:1\" xmlns:q=\"urn:2\" xmlns:r=\"urn:3\"", ""),
         document("xmlns:p=\"urn:2\" xmlns:q=\"urn:3\" xmlns:r=\"urn:1\"",
                  "<ExternalResource tag=\"rotated\" ResourceId=\"r.bam\" p:x=\"A\" "
                  "q:x=\"B\" r:x=\"C\"/>"),
         Into::MERGE},
        {"a renamed attribute takes the name of one renamed after it",
         document("xmlns:p=\"urn:1\" xmlns:q=\"urn:2\"", ""),
         document("xmlns:p=\"urn:2\" xmlns:q=\"urn:9\"",
                  "<ExternalResource tag=\"renamed\" ResourceId=\"r.bam\" p:x=\"A\" "
                  "q:x=\"B\"/>"),
         Into::MERGE},
        {"an element copied under a prefix bound elsewhere", document("xmlns:x=\"urn:one\"", ""),
         "<DataSet xmlns:x=\"urn:two\" xmlns:y=\"urn:one\"><Note tag=\"note\" x:a=\"1\" "
         "y:a=\"2\"/></DataSet>",
         Into::COPY},
        {"a schema location under another prefix on the root",
         "<DataSet tag=\"root\" xmlns:s=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "s:schemaLocation=\"here\"/>",
         "<DataSet><Plain/></DataSet>", Into::COPY},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::map<std::string, std::string>> expected;
        // Each tag's expected attributes come from a parse of its own input; tags are distinct
        // across the two inputs.
        for (const std::string& input : {c.first, c.second})
            for (const auto& [tag, elements] : ExpandedElementsByTag(input))
                expected[tag] = elements.at(0).attributes;

        auto dataset = Read(c.first);
        const auto other = Read(c.second);
        if (c.into == Into::MERGE)
            *dataset += *other;
        else
            dataset->AddChild(other->ChildAt(0));
        const std::string xml = Write(*dataset);
        // The output must be namespace well-formed even when prefixes are renamed or declared
        // anew.
        EXPECT_EQ(Lint(xml), "") << c.name;
        const auto written = ExpandedElementsByTag(xml);
        for (const auto& [tag, attributes] : expected) {
            ASSERT_EQ(written.count(tag), 1u) << c.name << ": " << tag << "\n" << xml;
            for (const auto& element : written.at(tag))
                EXPECT_EQ(element.attributes, attributes) << c.name << ": " << tag << "\n" << xml;
        }
        // Writing the reread text again must keep each tagged element's expanded attributes.
        const auto back = ExpandedElementsByTag(Write(*Read(xml)));
        for (const auto& [tag, elements] : written)
            EXPECT_EQ(back.at(tag).at(0).attributes, elements.at(0).attributes) << c.name;
    }
}

TEST(XmlWriterTest, TwoAttributesOfOneExpandedNameAreRefused)
{
    // p and q both stand for urn:1, so p:k and the q:k added below are both {urn:1}k.
    auto dataset = Read("<DataSet xmlns:p=\"urn:1\" xmlns:q=\"urn:1\"><Note p:k=\"1\"/></DataSet>");
    dataset->ChildAt(0).SetAttribute("q:k", "2");
    std::ostringstream out;
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { XmlWriter::ToStream(*dataset, out, 1); }),
              "[rellix] XML writer ERROR: cannot write attribute q:k of element Note: another "
              "attribute of the element is {urn:1}k too");
    EXPECT_TRUE(out.str().empty());

    // A declaration the writer would add itself passes the XML gate as well.
    SubreadSet made;
    // Registering SAMPLE_INFO with the xmlns URI makes the writer itself declare p for BioSamples
    // with that URI. The writer's own checks let it through, and the gate refuses it.
    made.Namespaces().Register(SchemaNamespace::SAMPLE_INFO, NamespaceEntry{"p", XmlnsUri});
    made.AddChild(internal::DataSetElement{"BioSamples", SchemaNamespace::SAMPLE_INFO});
    EXPECT_NE(ErrorOf<std::runtime_error>([&] {
                  XmlWriter::ToStream(made, out, 1);
              }).find("reuse of the xmlns namespace name is forbidden"),
              std::string::npos);
    // out is reused from the refusal above and is still empty after the second one.
    EXPECT_TRUE(out.str().empty());

    // A save to a file that the gate refuses leaves the file as it was.
    const TempDirectory dir;
    const std::string file = dir.Write("set.xml", "previous");
    // The same dataset is refused by the gate when saving to a file.
    EXPECT_THROW(DataSetIO::ToFile(made, file, 1), std::runtime_error);
    EXPECT_EQ(ReadFile(file), "previous");
    // Exactly one entry is left in the directory, so the refused save left no temporary or partial
    // file beside the original.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{dir.Path()},
                            std::filesystem::directory_iterator{}),
              1);
}
