#include "rellix/dataset/XmlReader.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "rellix/files/StringUtilities.h"
#include "rellix/dataset/Collections.h"
#include "rellix/dataset/ElementKind.h"
#include "rellix/dataset/SubDataSets.h"
#include "rellix/dataset/TypedDataSets.h"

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

// Checked before building anything: every later pass recurses per level.
void CheckDepth(const pugi::xml_node& root)
{
    std::vector<std::pair<pugi::xml_node, size_t>> pending{{root, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > XmlReader::MaxDepth)
            throw std::runtime_error{"[rellix] XML reader ERROR: elements nested deeper than " +
                                     std::to_string(XmlReader::MaxDepth) +
                                     " levels below the root, at: " + std::string{node.name()}};
        for (const pugi::xml_node& child : node.children())
            if (child.type() == pugi::node_element) pending.emplace_back(child, depth + 1);
    }
}

void ReadNamespaceDeclaration(const std::string& name, const std::string& uri,
                              NamespaceTable& table)
{
    const std::vector<std::string> fields = Split(name, ':');
    if (fields.size() > 2)
        throw std::runtime_error{"[rellix] XML reader ERROR: malformed xmlns attribute: " + name};
    const SchemaNamespace ns = table.NamespaceOfUri(uri);
    if (fields.size() < 2)
        table.SetDefaultNamespace(ns);
    else
        table.Register(ns, NamespaceEntry{fields[1], uri});
}

}  // namespace

std::unique_ptr<DataSetBase> XmlReader::FromStream(std::istream& in)
{
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load(in);
    if (!result)
        throw std::runtime_error{
            std::string{"[rellix] XML reader ERROR: could not read XML document\n  reason: "} +
            result.description()};
    const pugi::xml_node rootNode = document.document_element();
    if (!rootNode)
        throw std::runtime_error{"[rellix] XML reader ERROR: could not fetch XML root node"};

    const std::string name = rootNode.name();
    const std::string lookup = LookupName(name);
    const ElementKind kind = ElementKindFromLabel(lookup);
    if (kind < ElementKind::DATASET || kind > ElementKind::TRANSCRIPT_ALIGNMENT_SET)
        throw std::runtime_error{"[rellix] XML reader ERROR: unknown data set label: " + lookup};
    CheckDepth(rootNode);

    std::unique_ptr<DataSetBase> root = NewRoot(kind, lookup);
    root->LabelFromInputXml(name);
    for (const pugi::xml_attribute& attribute : rootNode.attributes()) {
        const std::string attributeName = attribute.name();
        root->SetAttribute(attributeName, attribute.value());
        if (attributeName.compare(0, 5, "xmlns") == 0)
            ReadNamespaceDeclaration(attributeName, attribute.value(), root->Namespaces());
    }
    for (const pugi::xml_node& child : rootNode.children()) ReadElement(child, *root);
    return root;
}

void XmlReader::ReadElement(const pugi::xml_node& node, internal::DataSetElement& parent)
{
    const std::string name = node.name();
    if (name.empty()) return;
    const std::string lookup = LookupName(name);
    std::shared_ptr<DataSetElement> element = NewElement(ElementKindFromLabel(lookup), lookup);
    element->LabelFromInputXml(name);
    element->Text() = node.text().get();
    for (const pugi::xml_attribute& attribute : node.attributes())
        element->SetAttribute(attribute.name(), attribute.value());
    for (const pugi::xml_node& child : node.children()) ReadElement(child, *element);
    parent.Children().push_back(std::move(element));
}

}  // namespace BAM
}  // namespace Nuvora
