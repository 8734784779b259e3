#include "rellix/dataset/XmlReader.h"

#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rellix/dataset/Collections.h"
#include "rellix/dataset/ElementKind.h"
#include "rellix/dataset/ResourceIds.h"
#include "rellix/dataset/SubDataSets.h"
#include "rellix/dataset/TypedDataSets.h"
#include "rellix/dataset/XmlSyntax.h"
#include "rellix/files/FileUtilities.h"
#include "rellix/files/StringUtilities.h"
#include "rellix/xml/XmlGate.h"
#include "rellix/xml/XmlText.h"

namespace Nuvora {
namespace BAM {
namespace {

using internal::DataSetElement;
using internal::FromInputXml;

std::string LookupName(const std::string& name)
{
    const size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

std::unique_ptr<DataSetBase> NewRoot(const ElementKind kind, const std::string& name)
{
    const FromInputXml tag;
    switch (kind) {
        case ElementKind::DATASET:
            return std::make_unique<DataSetBase>(tag);
        case ElementKind::ALIGNMENT_SET:
            return std::make_unique<AlignmentSet>(tag);
        case ElementKind::BARCODE_SET:
            return std::make_unique<BarcodeSet>(tag);
        case ElementKind::CONSENSUS_ALIGNMENT_SET:
            return std::make_unique<ConsensusAlignmentSet>(tag);
        case ElementKind::CONSENSUS_READ_SET:
            return std::make_unique<ConsensusReadSet>(tag);
        case ElementKind::CONTIG_SET:
            return std::make_unique<ContigSet>(tag);
        case ElementKind::HDF_SUBREAD_SET:
            return std::make_unique<HdfSubreadSet>(tag);
        case ElementKind::REFERENCE_SET:
            return std::make_unique<ReferenceSet>(tag);
        case ElementKind::SUBREAD_SET:
            return std::make_unique<SubreadSet>(tag);
        case ElementKind::TRANSCRIPT_SET:
            return std::make_unique<TranscriptSet>(tag);
        case ElementKind::TRANSCRIPT_ALIGNMENT_SET:
            return std::make_unique<TranscriptAlignmentSet>(tag);
        default:
            throw std::runtime_error{"[rellix] XML reader ERROR: unknown data set label: " + name};
    }
}

std::shared_ptr<DataSetElement> NewElement(const ElementKind kind, const std::string& name)
{
    const FromInputXml tag;
    const std::string none;
    switch (kind) {
        case ElementKind::GENERIC:
            return std::make_shared<DataSetElement>(name, tag, SchemaNamespace::NONE);
        case ElementKind::DATASET_METADATA:
            return std::make_shared<DataSetMetadata>(tag);
        case ElementKind::AUTOMATION:
            return std::make_shared<Automation>(tag);
        case ElementKind::AUTOMATION_PARAMETER:
            return std::make_shared<AutomationParameter>(tag);
        case ElementKind::AUTOMATION_PARAMETERS:
            return std::make_shared<AutomationParameters>(tag);
        case ElementKind::BINDING_KIT:
            return std::make_shared<BindingKit>(tag);
        case ElementKind::BIO_SAMPLE:
            return std::make_shared<BioSample>(none, tag);
        case ElementKind::BIO_SAMPLES:
            return std::make_shared<BioSamples>(tag);
        case ElementKind::DNA_BARCODE:
            return std::make_shared<DNABarcode>(none, tag);
        case ElementKind::DNA_BARCODES:
            return std::make_shared<DNABarcodes>(tag);
        case ElementKind::COLLECTIONS:
            return std::make_shared<Collections>(tag);
        case ElementKind::COLLECTION_METADATA:
            return std::make_shared<CollectionMetadata>(tag);
        case ElementKind::CONTROL_KIT:
            return std::make_shared<ControlKit>(tag);
        case ElementKind::EXTENSION_ELEMENT:
            return std::make_shared<ExtensionElement>(tag);
        case ElementKind::EXTENSIONS:
            return std::make_shared<Extensions>(tag);
        case ElementKind::EXTERNAL_RESOURCE:
            return std::make_shared<ExternalResource>(none, none, tag);
        case ElementKind::EXTERNAL_RESOURCES:
            return std::make_shared<ExternalResources>(tag);
        case ElementKind::FILE_INDEX:
            return std::make_shared<FileIndex>(none, none, tag);
        case ElementKind::FILE_INDICES:
            return std::make_shared<FileIndices>(tag);
        case ElementKind::FILTER:
            return std::make_shared<Filter>(tag);
        case ElementKind::FILTERS:
            return std::make_shared<Filters>(tag);
        case ElementKind::PARENT_TOOL:
            return std::make_shared<ParentTool>(tag);
        case ElementKind::PPA_CONFIG:
            return std::make_shared<PPAConfig>(tag);
        case ElementKind::PROPERTY:
            return std::make_shared<Property>(none, none, none, tag);
        case ElementKind::PROPERTIES:
            return std::make_shared<Properties>(tag);
        case ElementKind::PROVENANCE:
            return std::make_shared<Provenance>(tag);
        case ElementKind::SEQUENCING_KIT_PLATE:
            return std::make_shared<SequencingKitPlate>(tag);
        case ElementKind::TEMPLATE_PREP_KIT:
            return std::make_shared<TemplatePrepKit>(tag);
        case ElementKind::SUBDATASETS:
            return std::make_shared<SubDataSets>(tag);
        default:
            if (kind < ElementKind::DATASET || kind > ElementKind::TRANSCRIPT_ALIGNMENT_SET)
                throw std::runtime_error{"[rellix] XML reader ERROR: unknown data element label: " +
                                         name};
            return NewRoot(kind, name);
    }
}

void ReadNamespaceDeclaration(const std::string& name, const std::string& uri,
                              NamespaceTable& table)
{
    const std::vector<std::string> fields = Split(name, ':');
    const SchemaNamespace ns = table.NamespaceOfUri(uri);
    if (fields.size() < 2)
        table.SetDefaultNamespace(ns);
    else
        table.Register(ns, NamespaceEntry{fields[1], uri});
}

const std::string XmlUri{internal::XmlSyntax::XmlNamespaceUri};

// The namespace declarations an element makes, prefix ("" for the default
// namespace) to URI, and a link to those in force at its parent: a lookup
// walks up, no further than the gate lets elements nest. Shared by the
// elements that declare nothing, so that memory grows with the declarations
// a document makes, not with how many elements they reach.
struct Scope {
    std::shared_ptr<const Scope> parent;
    std::unordered_map<std::string, std::string> declared;
};
using ScopePointer = std::shared_ptr<const Scope>;

// Element nodes without a name, which only a program can make, are skipped.
bool IsNamedElement(const pugi::xml_node& node)
{
    return node.type() == pugi::node_element && *node.name() != '\0';
}

std::string PrefixOf(const std::string& name)
{
    const size_t colon = name.find(':');
    return colon == std::string::npos ? std::string{} : name.substr(0, colon);
}

// The prefix a namespace declaration declares ("" for the default
// namespace); nothing for any other attribute.
std::optional<std::string> DeclaredPrefix(const std::string& attribute)
{
    if (attribute == "xmlns") return std::string{};
    if (attribute.rfind("xmlns:", 0) == 0) return attribute.substr(6);
    return std::nullopt;
}

using Loading = XmlText::Loading;

// The declarations in force below the element: those above it and its own.
ScopePointer ScopeBelow(const pugi::xml_node& node, const ScopePointer& inherited,
                        const Loading loading)
{
    std::shared_ptr<Scope> extended;
    for (const pugi::xml_attribute& attribute : node.attributes())
        if (const auto prefix = DeclaredPrefix(attribute.name())) {
            if (!extended) extended = std::make_shared<Scope>(Scope{inherited, {}});
            extended->declared[*prefix] = XmlText::ValueOf(attribute, loading);
        }
    return extended ? extended : inherited;
}

// What a prefix stands for; the gate has refused documents with undeclared
// prefixes, and an unprefixed attribute is in no namespace.
std::string Resolve(const std::string& prefix, const Scope* scope)
{
    if (prefix == "xml") return XmlUri;
    for (; scope; scope = scope->parent.get())
        if (const auto found = scope->declared.find(prefix); found != scope->declared.end())
            return found->second;
    return {};
}

// The element keeps what its name and attributes stood for, for the writer
// to give them the same namespaces wherever the element goes.
void KeepNamespaces(DataSetElement& element, const pugi::xml_node& node, const Scope* scope)
{
    element.SetNamespaceUri(Resolve(PrefixOf(node.name()), scope));
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        const std::string prefix = PrefixOf(attribute.name());
        if (!prefix.empty() && prefix != "xmlns")
            element.SetAttributeNamespaceUri(prefix, Resolve(prefix, scope));
    }
}

// The label, namespaces, text and attributes of the node.
void Fill(DataSetElement& element, const pugi::xml_node& node, const Scope* scope,
          const Loading loading)
{
    element.LabelFromInputXml(node.name());
    KeepNamespaces(element, node, scope);
    element.Text() = XmlText::Of(node, loading);
    for (const pugi::xml_attribute& attribute : node.attributes())
        element.SetAttribute(attribute.name(), XmlText::ValueOf(attribute, loading));
}

std::shared_ptr<DataSetElement> MakeElement(const pugi::xml_node& node, const Scope* scope,
                                            const Loading loading)
{
    const std::string lookup = LookupName(node.name());
    std::shared_ptr<DataSetElement> element = NewElement(ElementKindFromLabel(lookup), lookup);
    Fill(*element, node, scope, loading);
    return element;
}

// Builds the element of the node with its subtree, without recursion, and
// appends it to the parent once complete. The gate has bounded the depth.
void ReadSubtree(const pugi::xml_node& top, DataSetElement& parent, const ScopePointer& scope,
                 const Loading loading)
{
    struct Pending {
        pugi::xml_node node;
        DataSetElement* parent;  // none for the top element
        ScopePointer scope;      // in force above the node
    };
    std::shared_ptr<DataSetElement> built;
    std::vector<Pending> pending{{top, nullptr, scope}};
    while (!pending.empty()) {
        Pending next = std::move(pending.back());
        pending.pop_back();
        const ScopePointer below = ScopeBelow(next.node, next.scope, loading);
        std::shared_ptr<DataSetElement> element = MakeElement(next.node, below.get(), loading);
        DataSetElement* made = element.get();
        if (next.parent)
            next.parent->Children().push_back(std::move(element));
        else
            built = std::move(element);
        // Last child first, so that the first is read (and appended) first.
        for (pugi::xml_node child = next.node.last_child(); child; child = child.previous_sibling())
            if (IsNamedElement(child)) pending.push_back({child, made, below});
    }
    parent.Children().push_back(std::move(built));
}

// Unprefixed names outside any default namespace declaration are in the
// namespace that the writer declares for them.
ScopePointer DocumentScope(const NamespaceTable& table)
{
    return std::make_shared<Scope>(Scope{nullptr, {{"", table.DefaultEntry().Uri()}}});
}

[[noreturn]] void Fail(const std::string& source, const std::string& what,
                       const std::string& reason = {}, const int line = 0)
{
    std::string message = "[rellix] XML reader ERROR: " + what;
    if (!source.empty()) message += "\n  file: " + source;
    if (line > 0) message += "\n  line: " + std::to_string(line);
    if (!reason.empty()) message += "\n  reason: " + reason;
    throw std::runtime_error{message};
}

bool IsMalformedDeclaration(const std::string& attribute)
{
    return attribute.compare(0, 5, "xmlns") == 0 && Split(attribute, ':').size() > 2;
}

// A text the gate refused. Two faults keep the messages they have always
// had: a document without an element, which says so when text stands where
// the root should start, and a declaration on the root whose name has more
// than one ':'.
[[noreturn]] void Refuse(const std::string& source, const XmlFault& fault,
                         const pugi::xml_document& document)
{
    if (fault.noElement) {
        pugi::xml_parse_result empty;
        empty.status = pugi::status_no_document_element;
        std::string reason = empty.description();
        if (fault.textBeforeRoot)
            reason += ": text at line " + std::to_string(fault.line) +
                      " stands where the root element should start";
        Fail(source, "could not read XML document", reason);
    }
    for (const pugi::xml_attribute& attribute : document.document_element().attributes())
        if (IsMalformedDeclaration(attribute.name()))
            Fail(source, std::string{"malformed xmlns attribute: "} + attribute.name());
    Fail(source, "could not read XML document", fault.reason, fault.line);
}

}  // namespace

std::unique_ptr<DataSetBase> XmlReader::FromStream(std::istream& in)
{
    return FromStream(in, std::string{});
}

std::unique_ptr<DataSetBase> XmlReader::FromStream(std::istream& in, const std::string& fileName)
{
    const std::string text{std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
    const std::optional<XmlFault> fault = XmlGate::Check(text);
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), XmlText::ParseOptions);
    if (fault) Refuse(fileName, *fault, document);
    if (!result) Fail(fileName, "could not read XML document", result.description());
    const pugi::xml_node rootNode = document.document_element();
    if (!rootNode) Fail(fileName, "could not fetch XML root node");

    const std::string name = rootNode.name();
    const std::string lookup = LookupName(name);
    const ElementKind kind = ElementKindFromLabel(lookup);
    if (kind < ElementKind::DATASET || kind > ElementKind::TRANSCRIPT_ALIGNMENT_SET)
        Fail(fileName, "unknown data set label: " + lookup);
    std::unique_ptr<DataSetBase> root = NewRoot(kind, lookup);
    for (const pugi::xml_attribute& attribute : rootNode.attributes()) {
        const std::string attributeName = attribute.name();
        if (attributeName.compare(0, 5, "xmlns") == 0)
            ReadNamespaceDeclaration(attributeName, XmlText::ValueOf(attribute),
                                     root->Namespaces());
    }
    const ScopePointer scope =
        ScopeBelow(rootNode, DocumentScope(root->Namespaces()), Loading::AsWritten);
    Fill(*root, rootNode, scope.get(), Loading::AsWritten);
    for (const pugi::xml_node& child : rootNode.children())
        if (IsNamedElement(child)) ReadSubtree(child, *root, scope, Loading::AsWritten);
    internal::PlaceDocument(*root, fileName.empty() ? FileUtilities::CurrentWorkingDirectory()
                                                    : FileUtilities::DirectoryOf(fileName));
    return root;
}

void XmlReader::ReadElement(const pugi::xml_node& node, internal::DataSetElement& parent)
{
    if (!IsNamedElement(node)) return;
    // A node is read only from a document that the reader would read: its
    // whole document, as pugixml prints it, passes the gate first.
    std::ostringstream printed;
    node.root().print(printed, "", pugi::format_raw);
    if (const std::optional<XmlFault> fault =
            XmlGate::Check(printed.str(), XmlGate::Encoding::Utf8))
        Fail({}, "could not read XML document", fault->reason, fault->line);

    std::vector<pugi::xml_node> ancestors;  // from the node's parent up
    for (pugi::xml_node up = node.parent(); up.type() == pugi::node_element; up = up.parent())
        ancestors.push_back(up);
    ScopePointer scope = DocumentScope(NamespaceTable{});
    for (auto ancestor = ancestors.rbegin(); ancestor != ancestors.rend(); ++ancestor)
        scope = ScopeBelow(*ancestor, scope, Loading::Default);
    ReadSubtree(node, parent, scope, Loading::Default);
}

}  // namespace BAM
}  // namespace Nuvora
