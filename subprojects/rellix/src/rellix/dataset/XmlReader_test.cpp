/*
 * Exercises XmlReader in three ways: through string streams, through files read by DataSetIO, and
 * through pugixml nodes handed to ReadElement. Each test checks either the built tree or the exact
 * error text. Read and ReadError wrap a string in a stream and capture the std::runtime_error
 * message. DataSetsUri and BaseUri are the default table's URIs for the two schema namespaces.
 * Table-driven cases wrap each fragment in a DataSet root, so the element under test always starts
 * on the document's second line. File cases write into a temporary directory, so their messages
 * name a real path.
 */
#include "rellix/dataset/XmlReader.h"

#include <map>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "rellix/dataset/DataSetIO.h"
#include "rellix/dataset/SubDataSets.h"
#include "rellix/dataset/TypedDataSets.h"
#include "rellix/testing/Fixtures.h"
#include "rellix/testing/TempDirectory.h"

using namespace Nuvora::BAM;
using Nuvora::BAM::testing::ErrorOf;

namespace {

// Uses the stream overload without a file name, so the document's directory is the working
// directory and messages carry no file part.
std::unique_ptr<DataSetBase> Read(const std::string& xml)
{
    std::istringstream in{xml};
    return XmlReader::FromStream(in);
}

// Only the message of a std::runtime_error is captured, through ErrorOf.
std::string ReadError(const std::string& xml)
{
    return ErrorOf<std::runtime_error>([&] { Read(xml); });
}

// Taken from a fresh NamespaceTable, so the tests follow the table's defaults instead of spelling
// out the URIs.
const std::string DataSetsUri = NamespaceTable{}.Entry(SchemaNamespace::DATASETS).Uri();
const std::string BaseUri = NamespaceTable{}.Entry(SchemaNamespace::BASE_DATA_MODEL).Uri();

}  // namespace

TEST(XmlReaderTest, RootClassAndNamespacesFollowTheDocument)
{
    // The default namespace and the prefixes nvds and ds all bind the datasets URI. The
    // expectations below require the table to keep ds as that namespace's prefix, and to put xsi
    // on the NONE entry.
    const auto root = Read(
        "<?xml version=\"1.0\"?><!-- made by hand -->"
        "<nvds:SubreadSet xmlns=\"" +
        DataSetsUri + "\" xmlns:nvds=\"" + DataSetsUri + "\" xmlns:ds=\"" + DataSetsUri +
        "\" xmlns:base=\"" + BaseUri +
        "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "Version=\"3.0.1\"><nvds:Filters/></nvds:SubreadSet>");
    // The class follows the local name, so the nvds prefix still yields a SubreadSet.
    ASSERT_NE(dynamic_cast<SubreadSet*>(root.get()), nullptr);
    EXPECT_EQ(root->QualifiedLabel(), "nvds:SubreadSet");
    EXPECT_EQ(root->LocalName(), "SubreadSet");
    EXPECT_TRUE(root->IsFromInputXml());
    const NamespaceTable& table = root->Namespaces();
    EXPECT_EQ(table.DefaultNamespace(), SchemaNamespace::DATASETS);
    EXPECT_EQ(table.Entry(SchemaNamespace::DATASETS).Prefix(), "ds");
    EXPECT_EQ(table.Entry(SchemaNamespace::BASE_DATA_MODEL).Prefix(), "base");
    EXPECT_EQ(table.Entry(SchemaNamespace::NONE).Prefix(), "xsi");
    // Declarations also stay as plain attributes, so the writer can put them back.
    EXPECT_EQ(root->Attribute("xmlns:ds"), DataSetsUri);
    EXPECT_EQ(typeid(root->ChildAt(0)), typeid(Filters));
}

TEST(XmlReaderTest, ElementsKeepNameTextAttributesAndClass)
{
    // The attributes are written in the order b, a, ResourceId. Unknown has text, a child, and
    // layout after the child. Blank holds white space only.
    const auto root =
        Read("<DataSet xmlns:nvbase=\"" + BaseUri +
             "\"><ExternalResources><nvbase:ExternalResource b=\"2\" a=\"1\" "
             "ResourceId=\"x.bam\"><FileIndices><FileIndex ResourceId=\"x.bai\"/></FileIndices>"
             "</nvbase:ExternalResource></ExternalResources>"
             "<Unknown xmlns:q=\"urn:q\">first<Child/>\n</Unknown><Blank>  \n </Blank>"
             "<DataSets><AlignmentSet/></DataSets></DataSet>");
    const auto& resource = root->ExternalResources()[0];
    EXPECT_EQ(resource.QualifiedLabel(), "nvbase:ExternalResource");
    EXPECT_EQ(resource.Namespace(), SchemaNamespace::BASE_DATA_MODEL);
    EXPECT_EQ(resource.ResourceId(), "x.bam");
    EXPECT_EQ(resource.FileIndices()[0].ResourceId(), "x.bai");
    // ResourceId comes first although it was written last: by byte value 'R' (0x52) sorts before
    // 'a' (0x61) and 'b'.
    EXPECT_EQ(resource.Attributes().begin()->first, "ResourceId");

    // Index 1, because ExternalResources is child 0. Unknown has no class, so it stays a plain
    // DataSetElement. Its text stops at Child, and the newline after Child is layout.
    const auto& unknown = root->ChildAt(1);
    EXPECT_EQ(typeid(unknown), typeid(internal::DataSetElement));
    EXPECT_EQ(unknown.Namespace(), SchemaNamespace::NONE);
    EXPECT_EQ(unknown.Text(), "first");
    EXPECT_EQ(unknown.ChildCount(), 1u);
    // A prefix declared on an inner element does not enter the root's table, which maps urn:q to
    // NONE.
    EXPECT_EQ(root->Namespaces().NamespaceOfUri("urn:q"), SchemaNamespace::NONE);
    // Blank has no child elements, so its white space alone is its text.
    EXPECT_EQ(root->ChildAt(2).Text(), "  \n ");
    EXPECT_EQ(typeid(root->SubDataSets()[0]), typeid(AlignmentSet));
}

TEST(XmlReaderTest, TextsAreWhatStandsBeforeTheFirstChildElement)
{
    // A non-empty refused means the case expects an error instead of a text. line is the document
    // line the message must name, 2 by default because Note follows "<DataSet>\n".
    struct Case {
        std::string note;  // the element Note, from line 2
        std::string text;  // as read, or
        std::string refused = {};
        int line = 2;
    };
    // Completed at the loop below, which appends the rule that a text is read before the first
    // child element only.
    const std::string after = "element Note has text after its child element Sub";
    const std::vector<Case> cases{
        {"<Note>   </Note>", "   "},
        {"<Note>\t</Note>", "\t"},
        {"<Note>\n</Note>", "\n"},
        {"<Note>x<![CDATA[y]]>z</Note>", "xyz"},
        {"<Note><![CDATA[]]>z</Note>", "z"},
        {"<Note>x<!--c-->y</Note>", "xy"},
        {"<Note>x<?p q?>y</Note>", "xy"},
        {"<Note> a <!--c--> b </Note>", " a  b "},
        {"<Note>&#32;</Note>", " "},
        {"<Note>&#9;&#10;</Note>", "\t\n"},
        {"<Note>&#000000065;&#x000000041;&#0000000032;b</Note>", "AA b"},
        {"<Note><![CDATA[  ]]></Note>", "  "},
        {"<Note>" + std::string(6'000'000, 'x') + "<!--c-->" + std::string(6'000'000, 'y') +
             "</Note>",
         std::string(6'000'000, 'x') + std::string(6'000'000, 'y')},
        // Beside child elements, white space written as such is layout.
        {"<Note>\n  <Sub/>\n</Note>", ""},
        {"<Note>head<Sub/>\n</Note>", "head"},
        {"<Note>x\n  <Sub/></Note>", "x\n  "},
        {"<Note>&#32;<Sub/></Note>", " "},
        {"<Note>\n  &#32;\n  <Sub/></Note>", "\n   \n  "},
        {"<Note>\n  <![CDATA[ \t]]>\n  <Sub/></Note>", " \t"},
        {"<Note><Sub/>&#32;<![CDATA[ ]]></Note>", ""},
        // Text after a child element has no place.
        {"<Note>head<Sub/>tail</Note>", "", after},
        {"<Note><Sub/>tail</Note>", "", after},
        {"<Note><Sub/><![CDATA[t]]></Note>", "", after},
        {"<Note>\n<Sub/>\n\n  tail\n</Note>", "", after, 5},
        {"<Note>\n<Sub/>\n\xC3\xA9\n\n\n</Note>", "", after, 4},
        {"<Note><Sub/>\n " + std::string(2'500, 'x') + std::string(2'500, '\n') + "</Note>", "",
         after, 3},
        {"<Note><Sub/>" + std::string(70'000, '\n') + "tail</Note>", "", after, 70'002},
        {"<Note><Sub/><!--\n-->&#10;\n&#32;tail</Note>", "", after, 4},
    };
    // substr(0, 60) keeps the failure note short for the multi-megabyte cases.
    for (const Case& c : cases) {
        const std::string xml = "<DataSet>\n" + c.note + "</DataSet>";
        if (c.refused.empty()) {
            EXPECT_EQ(Read(xml)->ChildAt(0).Text(), c.text) << c.note.substr(0, 60);
            continue;
        }
        // A stream read has no file, so the message has only a line part and a reason part.
        EXPECT_EQ(ReadError(xml),
                  "[rellix] XML reader ERROR: could not read XML document\n  line: " +
                      std::to_string(c.line) + "\n  reason: " + c.refused +
                      ": an element's text is read before its first child "
                      "element only")
            << c.note;
    }
    // The root's text is read the same way.
    EXPECT_EQ(Read("<DataSet>r<!--c-->oot\n\t<Note/>\n</DataSet>")->Text(), "root\n\t");
    // The root keeps "r" + "oot\n\t" with the comment left out. With only white space before Note,
    // that white space is layout and the text reads as empty.
    EXPECT_EQ(Read("<DataSet>\n\t<Note/>\n</DataSet>")->Text(), "");
}

TEST(XmlReaderTest, BadDocumentsFailWithTheirTexts)
{
    EXPECT_EQ(ReadError("<SubreadSet>"),
              "[rellix] XML reader ERROR: could not read XML document\n  line: 1\n  reason: "
              "Premature end of data in tag SubreadSet line 1");
    // Without an element, and with a malformed declaration on the root, the
    // messages stay those of the reader.
    for (const std::string empty : {"", " \n", "<?xml version=\"1.0\"?><!-- none -->"})
        EXPECT_EQ(ReadError(empty),
                  "[rellix] XML reader ERROR: could not read XML document\n  reason: No document "
                  "element found");
    for (const std::string text : {"\n\ntext<DataSet/>", "<!-- a -->\n\n&amp;", "\n\n\xE9"})
        EXPECT_EQ(ReadError(text),
                  "[rellix] XML reader ERROR: could not read XML document\n  reason: No document "
                  "element found: text at line 3 stands where the root element should start")
            << text;
    // Only the local name is named. Without a colon, find returns npos, and npos + 1 wraps to 0,
    // so substr keeps the whole name.
    for (const std::string name : {"DataSets", "ExternalResource", "nvds:Nothing"})
        EXPECT_EQ(ReadError("<" + name + " xmlns:nvds=\"urn:x\"/>"),
                  "[rellix] XML reader ERROR: unknown data set label: " +
                      name.substr(name.find(':') + 1));
    // The message comes from the reader's own check of declarations, not from libxml2.
    EXPECT_EQ(ReadError("<DataSet xmlns:a:b=\"u\"/>"),
              "[rellix] XML reader ERROR: malformed xmlns attribute: xmlns:a:b");
    // The expectation pins down that an attribute named xmlnsx with the base URI makes
    // BASE_DATA_MODEL the table's default namespace.
    EXPECT_EQ(Read("<DataSet xmlnsx=\"" + BaseUri + "\"/>")->Namespaces().DefaultNamespace(),
              SchemaNamespace::BASE_DATA_MODEL);
}

TEST(XmlReaderTest, DeepNestingFailsBeforeBuilding)
{
    const auto nested = [](size_t depth) {
        std::string xml = "<DataSet>";
        for (size_t i = 0; i < depth; ++i) xml += "<a>";
        for (size_t i = 0; i < depth; ++i) xml += "</a>";
        return xml + "</DataSet>";
    };
    // The gate's limit is the reader's.
    EXPECT_NO_THROW(Read(nested(XmlReader::MaxDepth)));
    EXPECT_NE(ReadError(nested(XmlReader::MaxDepth + 1)).find("Excessive depth in document: 256"),
              std::string::npos);
    // Two hundred thousand levels must be refused by the gate before any element is built.
    EXPECT_NE(ReadError(nested(200000)).find("Excessive depth"), std::string::npos);
}

TEST(XmlReaderTest, DocumentsThatAreNotXmlAreRefusedNamingTheFileAndLine)
{
    const Nuvora::BAM::testing::TempDirectory dir;
    // No error may ever quote this file's content; the loop checks each message for it.
    const std::string secret = dir.Write("secret.txt", "SECRET");
    // An external DTD that would define word. The case expects word to be undefined, so the
    // external subset is not taken in. The line is 3 because the DOCTYPE ends with a newline.
    const std::string dtd = dir.Write("entities.dtd", "<!ENTITY word \"expanded\">");
    // line defaults to 2. For a prolog it is the line of the faulty declaration, e.g. 2 for an
    // ENTITY that follows "[\n", or 1 for the byte order mark case.
    struct Case {
        std::string body;  // from line 2, below the root's start tag
        std::string fault;
        int line = 2;
        std::string prolog = {};  // before the root
    };
    const std::vector<Case> cases{
        // Character references to characters XML forbids.
        {"<Note>&#1;</Note>", "xmlParseCharRef: invalid xmlChar value 1"},
        {"<Note a=\"&#xFFFE;\"/>", "xmlParseCharRef: invalid xmlChar value 65534"},
        {"<Note>ab&#0;cd</Note>", "xmlParseCharRef: invalid xmlChar value 0"},
        {"<Note a=\"ab&#0;cd\"/>", "xmlParseCharRef: invalid xmlChar value 0"},
        {"<Note>&#x0;</Note>", "xmlParseCharRef: invalid xmlChar value 0"},
        {"<Note a=\"&#00;\"/>", "xmlParseCharRef: invalid xmlChar value 0"},
        {"<Note>&#4294967296;</Note>", "xmlParseCharRef: character reference out of bounds"},
        {"<Note>&#xD800;</Note>", "xmlParseCharRef: invalid xmlChar value 55296"},
        // References that are not references, and entities.
        {"<Note>&#X41;</Note>", "CharRef: invalid decimal value"},
        {"<Note>&#;</Note>", "xmlParseCharRef: invalid xmlChar value 0"},
        {"<Note>&#xZZ;</Note>", "CharRef: invalid hexadecimal value"},
        {"<Note>&foo;</Note>", "Entity 'foo' not defined"},
        {"<Note>a & b</Note>", "xmlParseEntityRef: no name"},
        {"<Note Name=\"&e;\"/>",
         "declaration of entity e: no entity is read but the predefined ones", 2,
         "<!DOCTYPE DataSet [\n<!ENTITY e \"x\">]>"},
        {"<Note>&word;</Note>", "Entity 'word' not defined", 3,
         "<!DOCTYPE DataSet SYSTEM \"" + dtd + "\">\n"},
        {"<Note>&leak;</Note>", "declaration of entity leak", 2,
         "<!DOCTYPE DataSet [\n<!ENTITY leak SYSTEM \"file://" + secret + "\">]>"},
        {"<Note/>", "default value of attribute a of element Note", 2,
         "<!DOCTYPE DataSet [\n<!ATTLIST Note a CDATA \"1\">]>"},
        // Attribute types whose values libxml2 normalises and pugixml does not.
        {"<Note Name=\"  a   b  \"/>", "attribute Name of element Note has type NMTOKENS", 2,
         "<!DOCTYPE DataSet [\n<!ATTLIST Note Name NMTOKENS #IMPLIED>]>"},
        {"<Note Id=\" a \"/>", "attribute Id of element Note has type ID", 2,
         "<!DOCTYPE DataSet [\n<!ATTLIST Note Id ID #IMPLIED>]>"},
        // A byte order mark that pugixml follows and libxml2 overrules.
        {"<Note>caf\xC3\xA9</Note>",
         "encoding ISO-8859-1 is declared after a byte order mark of UTF-8", 1,
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"},
        // Over libxml2's limit, as xmllint reads the file.
        {"<Note>" + std::string(11'000'000, 'x') + "</Note>", "xmlSAX2Characters: huge text node"},
        // Markup out of place.
        {"<Note a=\"<\"/>", "Unescaped '<' not allowed in attributes values"},
        {"</DataSet>tail<DataSet>", "Extra content at the end of the document"},
        {"</DataSet><DataSet>", "Extra content at the end of the document"},
        {"<?xml version=\"1.0\"?>", "XML declaration allowed only at the start of the document"},
        {"<!-- a -- b -->", "Double hyphen within comment"},
        // Bytes and names.
        {"<Note>caf\xE9</Note>", "Input is not proper UTF-8"},
        {"<Note a=\"\xED\xA0\x80\"/>", "Char 0xD800 out of allowed range"},
        {"<a:b:c xmlns:a=\"urn:a\"/>", "Failed to parse QName 'a:b:'"},
        {"<xmlns:Note/>", "Namespace prefix xmlns on Note is not defined"},
        {"<Note xmlns:=\"urn:a\"/>", "Failed to parse QName 'xmlns:'"},
        {"<y:Note/>", "Namespace prefix y on Note is not defined"},
        {"<Note y:a=\"1\"/>", "Namespace prefix y for a on Note is not defined"},
        {"<Note a=\"1\" a=\"2\"/>", "Attribute a redefined"},
        {"<Note xmlns:p=\"urn:a\" xmlns:q=\"urn:a\" p:a=\"1\" q:a=\"2\"/>",
         "Namespaced Attribute a in 'urn:a' redefined"},
        // Reserved declarations.
        {"<Note xmlns:x=\"\"/>", "xmlns:x: Empty XML namespace is not allowed"},
        {"<Note xmlns:xml=\"urn:a\"/>", "xml namespace prefix mapped to wrong URI"},
    };
    // Each case overwrites bad.xml and reads it through DataSetIO::FromUri, so the message carries
    // the file part.
    for (const Case& c : cases) {
        const std::string file =
            dir.Write("bad.xml", c.prolog + "<DataSet xmlns:nvds=\"" + DataSetsUri + "\">\n" +
                                     c.body + "</DataSet>");
        const std::string error = ErrorOf<std::runtime_error>([&] { DataSetIO::FromUri(file); });
        // rfind(…, 0) == 0 checks that the message starts with the expected text; anything libxml2
        // adds after the reason is not checked.
        EXPECT_EQ(
            error.rfind("[rellix] XML reader ERROR: could not read XML document\n  file: " + file +
                            "\n  line: " + std::to_string(c.line) + "\n  reason: " + c.fault,
                        0),
            0u)
            << c.body.substr(0, 100) << "\n"
            << error;
        // No reason may quote the external file's content.
        EXPECT_EQ(error.find("SECRET"), std::string::npos);
    }
}

TEST(XmlReaderTest, ReferencesThatAreNotReferencesStayText)
{
    // Written inside character data, or escaped, "&#0;" is just text.
    const auto root = Read(
        "<DataSet><Note a=\"&amp;#0;\"><![CDATA[&#0;]]></Note><Other>&#38;#0;"
        "</Other></DataSet>");
    // A CDATA section keeps &#0; literal. &amp;#0; and &#38;#0; decode to the same five characters
    // without forming a reference.
    EXPECT_EQ(root->ChildAt(0).Text(), "&#0;");
    EXPECT_EQ(root->ChildAt(0).Attribute("a"), "&#0;");
    EXPECT_EQ(root->ChildAt(1).Text(), "&#0;");
}

TEST(XmlReaderTest, NamesStandForTheNamespacesInScope)
{
    const auto root = Read(
        "<DataSet xmlns:a=\"urn:a\"><a:Note><Inner xmlns=\"urn:d\"/></a:Note>"
        "<Plain/><xml:Text/></DataSet>");
    // The root declares no default namespace, yet it reads as the datasets URI.
    EXPECT_EQ(root->NamespaceUri(), DataSetsUri);  // what the writer declares for it
    EXPECT_EQ(root->ChildAt(0).NamespaceUri(), "urn:a");
    EXPECT_EQ(root->ChildAt(0).ChildAt(0).NamespaceUri(), "urn:d");
    // Plain, unprefixed under that root, takes the same URI.
    EXPECT_EQ(root->ChildAt(1).NamespaceUri(), DataSetsUri);
    // The xml prefix needs no declaration and stands for XmlSyntax::XmlNamespaceUri.
    EXPECT_EQ(root->ChildAt(2).NamespaceUri(), "http://www.w3.org/XML/1998/namespace");
    // An empty default declaration leaves unprefixed children in no namespace, read as an empty
    // URI.
    EXPECT_EQ(Read("<DataSet xmlns=\"\"><Plain/></DataSet>")->ChildAt(0).NamespaceUri(), "");
    const auto attributes = Read(
        "<DataSet xmlns:a=\"urn:a\"><Note a:k=\"1\" xml:lang=\"en\" "
        "xmlns:b=\"urn:b\" b:k=\"2\" c=\"3\"/></DataSet>");
    // Only prefixed attributes are recorded, keyed by prefix. c has no prefix, and the xmlns:b
    // declaration itself is no entry.
    EXPECT_EQ(
        attributes->ChildAt(0).AttributeNamespaceUris(),
        (std::map<std::string, std::string>{
            {"a", "urn:a"}, {"b", "urn:b"}, {"xml", "http://www.w3.org/XML/1998/namespace"}}));
    // A dataset made in code has no recorded URI.
    EXPECT_FALSE(SubreadSet{}.NamespaceUri());
}

TEST(XmlReaderTest, ReadElementTakesWhatADefaultLoadHolds)
{
    // As the stream's reading of the same document gives them.
    const std::string xml =
        "<DataSet xmlns:p=\"urn:&#000000065;\">\n<p:Note a=\"x&#13;y&#9;z\">a&#13;b\n\t"
        "<Sub/>\n</p:Note></DataSet>";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml.c_str()));
    DataSetBase parent;
    // The default load drops the white-space-only "\n" after DataSet, so first_child is p:Note
    // itself.
    XmlReader::ReadElement(document.document_element().first_child(), parent);
    const auto streamed = Read(xml);
    // The node reading and the stream reading must agree on every point.
    for (const internal::DataSetElement* note : {&parent.ChildAt(0), &streamed->ChildAt(0)}) {
        EXPECT_EQ(note->Text(), "a\rb\n\t");
        EXPECT_EQ(note->Attribute("a"), "x\ry\tz");
        EXPECT_EQ(note->NamespaceUri(), "urn:A");
        EXPECT_EQ(note->ChildCount(), 1u);
    }
}

TEST(XmlReaderTest, ReadElementAppliesTheDepthLimitWithoutRecursion)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("DataSet");
    root.append_attribute("xmlns:a").set_value("urn:a");
    pugi::xml_node node = root;
    // One hundred thousand nested levels. ReadElement must refuse them without recursing and leave
    // the parent empty.
    for (size_t i = 0; i < 100000; ++i) node = node.append_child("a:Level");
    DataSetBase parent;
    const std::string error =
        ErrorOf<std::runtime_error>([&] { XmlReader::ReadElement(root.first_child(), parent); });
    EXPECT_NE(error.find("Excessive depth in document: 256"), std::string::npos) << error;
    EXPECT_EQ(parent.ChildCount(), 0u);

    // A node deep in its document counts its ancestors, and resolves its
    // prefix through their declarations.
    pugi::xml_document shallow;
    pugi::xml_node deepest = shallow.append_child("DataSet");
    deepest.append_attribute("xmlns:a").set_value("urn:a");
    // deepest ends exactly MaxDepth levels below DataSet. Its prefix is declared only on DataSet,
    // so the URI must come from the ancestors.
    for (size_t i = 0; i < XmlReader::MaxDepth; ++i) deepest = deepest.append_child("a:Level");
    XmlReader::ReadElement(deepest, parent);
    ASSERT_EQ(parent.ChildCount(), 1u);
    EXPECT_EQ(parent.ChildAt(0).NamespaceUri(), "urn:a");
    // The gate checks the node's whole document, and this child makes that document one level too
    // deep, so the read fails.
    const pugi::xml_node tooDeep = deepest.append_child("a:Level");
    EXPECT_NE(ErrorOf<std::runtime_error>([&] {
                  XmlReader::ReadElement(tooDeep, parent);
              }).find("Excessive depth"),
              std::string::npos);
    // The earlier child stays, and the refused read appends nothing.
    EXPECT_EQ(parent.ChildCount(), 1u);
}
