#include "rellix/dataset/XmlReader.h"

#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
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

// The namespace declarations in force at an element: prefix ("" for the
// default namespace) to URI. Shared by the elements that add none.
using Scope = std::map<std::string, std::string>;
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

// Reads one document's elements: checks each against XML 1.0 with
// namespaces on the way, since the parser underneath takes more than that,
// and notes the namespace URI each name stands for.
class TreeReader {
public:
    explicit TreeReader(std::string source) : source_{std::move(source)} {}

    [[noreturn]] void Fail(const std::string& what, const std::string& reason = {}) const
    {
        std::string message = "[rellix] XML reader ERROR: " + what;
        if (!source_.empty()) message += "\n  file: " + source_;
        if (!reason.empty()) message += "\n  reason: " + reason;
        throw std::runtime_error{message};
    }

    // What an element's name and attributes stand for.
    struct Checked {
        ScopePointer scope;   // the declarations in force below it
        std::string uri;      // of its name
        Scope attributeUris;  // of its attributes' prefixes
    };

    // The element keeps what its name and attributes stood for, for the
    // writer to give them the same namespaces wherever the element goes.
    static void KeepNamespaces(DataSetElement& element, const Checked& checked)
    {
        element.SetNamespaceUri(checked.uri);
        for (const auto& [prefix, uri] : checked.attributeUris)
            element.SetAttributeNamespaceUri(prefix, uri);
    }

    // Checks the element's name, attributes and texts.
    Checked CheckElement(const pugi::xml_node& node, const ScopePointer& inherited) const
    {
        const std::string name = node.name();
        Require(internal::XmlSyntax::NameFault(name), "not a valid element name: " + name);
        Scope declared;
        std::set<std::string> names;
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            const std::string attributeName = attribute.name();
            CheckAttribute(attributeName, attribute.value(), name);
            if (!names.insert(attributeName).second)
                Fail("attribute " + attributeName + " given twice in element: " + name);
            if (const auto prefix = DeclaredPrefix(attributeName)) {
                CheckDeclaration(*prefix, attribute.value(), name);
                declared[*prefix] = attribute.value();
            }
        }
        ScopePointer scope = inherited;
        if (!declared.empty()) {
            auto extended = std::make_shared<Scope>(*inherited);
            for (auto& [prefix, uri] : declared) (*extended)[prefix] = std::move(uri);
            scope = std::move(extended);
        }

        const std::string prefix = PrefixOf(name);
        if (prefix == "xmlns") Fail("element name with the prefix xmlns: " + name);
        std::string uri = Resolve(prefix, *scope, "element " + name);
        Scope attributeUris = CheckQualifiedAttributes(node, *scope, name);
        for (const pugi::xml_node& child : node.children())
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                Require(internal::XmlSyntax::TextFault(child.value()),
                        "text of element " + name + " is not XML");
        return {std::move(scope), std::move(uri), std::move(attributeUris)};
    }

    // The declarations of the element's ancestors and its depth below the
    // document's root.
    std::pair<ScopePointer, size_t> ContextOf(const pugi::xml_node& node) const
    {
        std::vector<pugi::xml_node> ancestors;
        for (pugi::xml_node up = node.parent(); up && up.type() == pugi::node_element;
             up = up.parent())
            ancestors.push_back(up);
        auto scope = std::make_shared<Scope>(Scope{{"", NamespaceTable{}.DefaultEntry().Uri()}});
        for (auto ancestor = ancestors.rbegin(); ancestor != ancestors.rend(); ++ancestor)
            for (const pugi::xml_attribute& attribute : ancestor->attributes())
                if (const auto prefix = DeclaredPrefix(attribute.name())) {
                    CheckDeclaration(*prefix, attribute.value(), ancestor->name());
                    (*scope)[*prefix] = attribute.value();
                }
        return {std::move(scope), ancestors.size()};
    }

    // Builds the element of the node with its subtree, without recursion,
    // and appends it to the parent once complete.
    void ReadSubtree(const pugi::xml_node& top, DataSetElement& parent, const ScopePointer& scope,
                     const size_t depth) const
    {
        struct Pending {
            pugi::xml_node node;
            DataSetElement* parent;  // none for the top element
            ScopePointer scope;
            size_t depth;
        };
        std::shared_ptr<DataSetElement> built;
        std::vector<Pending> pending{{top, nullptr, scope, depth}};
        while (!pending.empty()) {
            Pending next = std::move(pending.back());
            pending.pop_back();
            if (next.depth > XmlReader::MaxDepth)
                Fail("elements nested deeper than " + std::to_string(XmlReader::MaxDepth) +
                     " levels below the root, at: " + std::string{next.node.name()});
            Checked checked = CheckElement(next.node, next.scope);
            std::shared_ptr<DataSetElement> element = MakeElement(next.node, checked);
            DataSetElement* made = element.get();
            if (next.parent)
                next.parent->Children().push_back(std::move(element));
            else
                built = std::move(element);
            // Last child first, so that the first is read (and appended) first.
            for (pugi::xml_node child = next.node.last_child(); child;
                 child = child.previous_sibling())
                if (IsNamedElement(child))
                    pending.push_back({child, made, checked.scope, next.depth + 1});
        }
        parent.Children().push_back(std::move(built));
    }

    // The parser decodes character references to characters XML forbids,
    // and one to U+0000 cuts its text short without a trace, so references
    // are looked for in the texts and attribute values as written: those of
    // a second parse that leaves them undecoded.
    void CheckCharacterReferences(const std::string& document,
                                  const pugi::xml_encoding encoding) const
    {
        if (encoding == pugi::encoding_utf8 && document.find("&#") == std::string::npos) return;
        pugi::xml_document undecoded;
        undecoded.load_buffer(document.data(), document.size(),
                              pugi::parse_default & ~pugi::parse_escapes, encoding);
        for (pugi::xml_node node = undecoded.first_child(); node; node = NextInDocument(node)) {
            const std::string element = node.parent().name();
            if (node.type() == pugi::node_pcdata)
                RequireNoForbiddenReference(node.value(), "text of element " + element);
            for (const pugi::xml_attribute& attribute : node.attributes())
                RequireNoForbiddenReference(attribute.value(), "value of attribute " +
                                                                   std::string{attribute.name()} +
                                                                   " of element " + node.name());
        }
    }

private:
    // Document order, without recursion.
    static pugi::xml_node NextInDocument(pugi::xml_node node)
    {
        if (node.first_child()) return node.first_child();
        while (node && !node.next_sibling()) node = node.parent();
        return node ? node.next_sibling() : node;
    }

    void RequireNoForbiddenReference(const char* text, const std::string& where) const
    {
        const std::string reference = internal::XmlSyntax::ForbiddenCharacterReference(text);
        if (!reference.empty())
            Fail("character reference " + reference + " to a character XML forbids in " + where);
    }

    void Require(const std::string& fault, const std::string& what) const
    {
        if (!fault.empty()) Fail(what, fault);
    }

    void CheckAttribute(const std::string& name, const char* value,
                        const std::string& element) const
    {
        if (name.rfind("xmlns:", 0) == 0 && name.find(':', 6) != std::string::npos)
            Fail("malformed xmlns attribute: " + name);
        Require(internal::XmlSyntax::NameFault(name),
                "not a valid attribute name: " + name + " in element " + element);
        Require(internal::XmlSyntax::TextFault(value),
                "value of attribute " + name + " of element " + element + " is not XML");
    }

    void CheckDeclaration(const std::string& prefix, const std::string& uri,
                          const std::string& element) const
    {
        Require(internal::XmlSyntax::DeclarationFault(prefix, uri),
                "namespace declaration XML forbids in element " + element);
    }

    std::string Resolve(const std::string& prefix, const Scope& scope,
                        const std::string& where) const
    {
        if (prefix == "xml") return XmlUri;
        const auto found = scope.find(prefix);
        if (found != scope.end()) return found->second;
        if (prefix.empty()) return {};
        Fail("undeclared prefix " + prefix + " in " + where);
    }

    // Prefixed attributes must name declared namespaces, and no two of them
    // the same namespace and local name. Returns what their prefixes stand
    // for.
    Scope CheckQualifiedAttributes(const pugi::xml_node& node, const Scope& scope,
                                   const std::string& element) const
    {
        Scope uris;
        std::set<std::pair<std::string, std::string>> expanded;
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            const std::string name = attribute.name();
            const std::string prefix = PrefixOf(name);
            if (prefix.empty() || prefix == "xmlns") continue;
            const std::string uri = Resolve(prefix, scope, "attribute " + name);
            if (!expanded.emplace(uri, name.substr(prefix.size() + 1)).second)
                Fail("attribute " + name +
                     " repeats another's namespace and local name in element " + element);
            uris[prefix] = uri;
        }
        return uris;
    }

    static std::shared_ptr<DataSetElement> MakeElement(const pugi::xml_node& node,
                                                       const Checked& checked)
    {
        const std::string name = node.name();
        const std::string lookup = LookupName(name);
        std::shared_ptr<DataSetElement> element = NewElement(ElementKindFromLabel(lookup), lookup);
        element->LabelFromInputXml(name);
        KeepNamespaces(*element, checked);
        element->Text() = node.text().get();
        for (const pugi::xml_attribute& attribute : node.attributes())
            element->SetAttribute(attribute.name(), attribute.value());
        return element;
    }

    std::string source_;
};

}  // namespace

std::unique_ptr<DataSetBase> XmlReader::FromStream(std::istream& in)
{
    return FromStream(in, std::string{});
}

std::unique_ptr<DataSetBase> XmlReader::FromStream(std::istream& in, const std::string& fileName)
{
    const TreeReader reader{fileName};
    const std::string text{std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
    if (!result) reader.Fail("could not read XML document", result.description());
    reader.CheckCharacterReferences(text, result.encoding);
    const pugi::xml_node rootNode = document.document_element();
    if (!rootNode) reader.Fail("could not fetch XML root node");
    for (pugi::xml_node other = rootNode.next_sibling(); other; other = other.next_sibling())
        if (other.type() == pugi::node_element)
            reader.Fail("more than one root element, the second: " + std::string{other.name()});

    const std::string name = rootNode.name();
    const std::string lookup = LookupName(name);
    const ElementKind kind = ElementKindFromLabel(lookup);
    if (kind < ElementKind::DATASET || kind > ElementKind::TRANSCRIPT_ALIGNMENT_SET)
        reader.Fail("unknown data set label: " + lookup);
    std::unique_ptr<DataSetBase> root = NewRoot(kind, lookup);
    root->LabelFromInputXml(name);
    for (const pugi::xml_attribute& attribute : rootNode.attributes()) {
        const std::string attributeName = attribute.name();
        root->SetAttribute(attributeName, attribute.value());
        if (attributeName.compare(0, 5, "xmlns") == 0)
            ReadNamespaceDeclaration(attributeName, attribute.value(), root->Namespaces());
    }
    // Unprefixed names outside any default namespace declaration are in the
    // namespace that the writer declares for them.
    const auto documentScope =
        std::make_shared<Scope>(Scope{{"", root->Namespaces().DefaultEntry().Uri()}});
    const TreeReader::Checked checked = reader.CheckElement(rootNode, documentScope);
    TreeReader::KeepNamespaces(*root, checked);
    for (const pugi::xml_node& child : rootNode.children())
        if (IsNamedElement(child)) reader.ReadSubtree(child, *root, checked.scope, 1);
    internal::PlaceDocument(*root, fileName.empty() ? FileUtilities::CurrentWorkingDirectory()
                                                    : FileUtilities::DirectoryOf(fileName));
    return root;
}

void XmlReader::ReadElement(const pugi::xml_node& node, internal::DataSetElement& parent)
{
    if (!IsNamedElement(node)) return;
    const TreeReader reader{std::string{}};
    const auto [scope, depth] = reader.ContextOf(node);
    reader.ReadSubtree(node, parent, scope, depth);
}

}  // namespace BAM
}  // namespace Nuvora
