#include "rellix/dataset/XmlWriter.h"

#include <set>
#include <stdexcept>
#include <vector>

#include "rellix/files/FileUtilities.h"

namespace Nuvora {
namespace BAM {
namespace {

using internal::DataSetElement;

const char* const XsiUri = "http://www.w3.org/2001/XMLSchema-instance";

// The schema's order of the children of a collection metadata element.
const std::vector<std::string>& CollectionMetadataChildOrder()
{
    static const std::vector<std::string> order{
        "MultiJobId",         "ConsensusReadSetRef", "InstCtrlVer",
        "SigProcVer",         "RunDetails",          "Movie",
        "WellSample",         "Automation",          "CollectionNumber",
        "CellIndex",          "SetNumber",           "CellPac",
        "ControlKit",         "TemplatePrepKit",     "BindingKit",
        "SequencingKitPlate", "WashKitPlate",        "Primary",
        "PPAConfig",          "Secondary",           "UserDefinedFields",
        "ExpirationData",     "ComponentVersions"};
    return order;
}

struct WriteContext {
    const NamespaceTable& table;
    XmlWriter::UsedPrefixes& used;
    const DataSetBase& dataset;
    int32_t pathMode;
};

// Steps shared by all elements: the node, its text, its prefix and its
// attributes. Null when the element is not written.
pugi::xml_node WriteNode(const DataSetElement& element, pugi::xml_node& parent,
                         const WriteContext& context)
{
    const std::string name = XmlWriter::ElementName(element, context.table);
    if (name.empty()) return {};
    pugi::xml_node node = parent.append_child(name.c_str());
    if (!element.Text().empty()) node.text().set(element.Text().c_str());

    const std::string prefix = XmlWriter::PrefixOf(name);
    if (!prefix.empty() && name.find("nvmeta:AutomationParameter") == std::string::npos)
        context.used[element.Namespace()] = prefix;

    const bool resolve = !context.dataset.ReadFromXmlFile() && context.pathMode == 0;
    for (const auto& [attribute, value] : element.Attributes()) {
        if (attribute.empty()) continue;
        const std::string written = (resolve && attribute == "ResourceId")
                                        ? FileUtilities::ResolvePath(value, context.dataset.Path())
                                        : value;
        node.append_attribute(attribute.c_str()).set_value(written.c_str());
    }
    return node;
}

void WriteCollectionMetadata(const DataSetElement& element, pugi::xml_node& parent,
                             const WriteContext& context)
{
    pugi::xml_node node = WriteNode(element, parent, context);
    if (!node) return;
    std::set<size_t> written;
    for (const std::string& label : CollectionMetadataChildOrder()) {
        const int32_t index = element.IndexOfChild(label);
        if (index < 0) continue;
        written.insert(static_cast<size_t>(index));
        XmlWriter::WriteElement(element.ChildAt(static_cast<size_t>(index)), context.table,
                                context.used, node, context.dataset, context.pathMode);
    }
    for (size_t i = 0; i < element.ChildCount(); ++i)
        if (written.count(i) == 0)
            XmlWriter::WriteElement(element.ChildAt(i), context.table, context.used, node,
                                    context.dataset, context.pathMode);
}

void WriteChildren(const DataSetElement& element, pugi::xml_node& node, const WriteContext& context)
{
    for (size_t i = 0; i < element.ChildCount(); ++i) {
        const DataSetElement& child = element.ChildAt(i);
        if (child.QualifiedLabel().find("CollectionMetadata") != std::string::npos)
            WriteCollectionMetadata(child, node, context);
        else
            XmlWriter::WriteElement(child, context.table, context.used, node, context.dataset,
                                    context.pathMode);
    }
}

void AddIfAbsent(pugi::xml_node& node, const std::string& name, const std::string& value)
{
    if (!node.attribute(name.c_str())) node.append_attribute(name.c_str()).set_value(value.c_str());
}

}  // namespace

std::string XmlWriter::ElementName(const DataSetElement& element, const NamespaceTable& table)
{
    if (element.IsFromInputXml()) return element.QualifiedLabel();
    const std::string local = element.LocalName();
    if (local == "Collections") return local;
    if (!element.Prefix().empty()) return element.QualifiedLabel();

    SchemaNamespace ns = element.Namespace();
    if (ns == SchemaNamespace::NONE) ns = NamespaceTable::ElementSchemaNamespace(local);
    if (ns == SchemaNamespace::NONE) return local;
    const std::string& prefix = table.Entry(ns).Prefix();
    return prefix.empty() ? local : prefix + ":" + local;
}

std::string XmlWriter::PrefixOf(const std::string& name)
{
    const size_t colon = name.find(':');
    return (colon == std::string::npos || colon == 0) ? std::string{} : name.substr(0, colon);
}

void XmlWriter::WriteElement(const DataSetElement& element, const NamespaceTable& table,
                             UsedPrefixes& used, pugi::xml_node& parent, const DataSetBase& dataset,
                             const int32_t pathMode)
{
    const WriteContext context{table, used, dataset, pathMode};
    pugi::xml_node node = WriteNode(element, parent, context);
    if (node) WriteChildren(element, node, context);
}

void XmlWriter::ToStream(const DataSetBase& dataset, std::ostream& out, const int32_t pathMode)
{
    pugi::xml_document document;
    const NamespaceTable& table = dataset.Namespaces();
    const std::string name = ElementName(dataset, table);
    if (name.empty())
        throw std::runtime_error{
            "[rellix] XML writer ERROR: could not convert dataset node to XML"};

    pugi::xml_node root = document.append_child(name.c_str());
    if (!dataset.Text().empty()) root.text().set(dataset.Text().c_str());
    for (const auto& [attribute, value] : dataset.Attributes())
        if (!attribute.empty()) root.append_attribute(attribute.c_str()).set_value(value.c_str());

    UsedPrefixes used;
    used[dataset.Namespace()] = PrefixOf(name);
    if (dataset.Metadata().IndexOfChild("Collections") >= 0)
        used[SchemaNamespace::COLLECTION_METADATA] = "nvmeta";
    WriteChildren(dataset, root, WriteContext{table, used, dataset, pathMode});

    pugi::xml_node declaration = document.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("utf-8");

    AddIfAbsent(root, "xmlns", table.DefaultEntry().Uri());
    AddIfAbsent(root, "xmlns:xsi", XsiUri);
    AddIfAbsent(root, "xsi:schemaLocation", table.DefaultEntry().Uri());
    for (const auto& [ns, prefix] : used)
        if (ns != SchemaNamespace::NONE && !prefix.empty())
            AddIfAbsent(root, "xmlns:" + prefix, table.Entry(ns).Uri());

    document.save(out, "\t", pugi::format_indent, pugi::encoding_utf8);
}

void XmlWriter::ToStream(const std::unique_ptr<DataSetBase>& dataset, std::ostream& out,
                         const int32_t pathMode)
{
    ToStream(*dataset, out, pathMode);
}

}  // namespace BAM
}  // namespace Nuvora
