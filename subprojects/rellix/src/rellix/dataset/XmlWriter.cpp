#include "rellix/dataset/XmlWriter.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

#include <pugixml.hpp>

#include "rellix/dataset/ResourceIds.h"
#include "rellix/dataset/XmlReader.h"

namespace Nuvora {
namespace BAM {
namespace {

using internal::DataSetElement;

const char* const XsiUri = "http://www.w3.org/2001/XMLSchema-instance";
const std::string DeclarationPrefix = "xmlns:";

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

// The children in the order they are written: a collection metadata
// element's in its schema's order first, the others as stored.
std::vector<const DataSetElement*> ChildrenInWritingOrder(const DataSetElement& element,
                                                          const bool isRoot)
{
    std::vector<const DataSetElement*> children;
    children.reserve(element.ChildCount());
    std::vector<bool> written(element.ChildCount(), false);
    if (!isRoot && element.QualifiedLabel().find("CollectionMetadata") != std::string::npos) {
        for (const std::string& label : CollectionMetadataChildOrder()) {
            const int32_t index = element.IndexOfChild(label);
            if (index < 0) continue;
            written[static_cast<size_t>(index)] = true;
            children.push_back(&element.ChildAt(static_cast<size_t>(index)));
        }
    }
    for (size_t i = 0; i < element.ChildCount(); ++i)
        if (!written[i]) children.push_back(&element.ChildAt(i));
    return children;
}

// The prefix a namespace declaration attribute ("xmlns:p") declares; empty
// for any other attribute, and for the default namespace's "xmlns".
std::string DeclaredPrefix(const std::string& attribute)
{
    return attribute.rfind(DeclarationPrefix, 0) == 0 ? attribute.substr(DeclarationPrefix.size())
                                                      : std::string{};
}

// Prefixes that need no declaration.
bool IsReservedPrefix(const std::string& prefix)
{
    return prefix.empty() || prefix == "xml" || prefix == "xmlns";
}

// Builds the document of one dataset. Elements wait in an explicit work list,
// each with the namespace declarations in force where it is written.
class DocumentWriter {
public:
    DocumentWriter(const DataSetBase& dataset, const int32_t pathMode)
        : dataset_{dataset},
          table_{dataset.Namespaces()},
          resolveIds_{!dataset.ReadFromXmlFile() && pathMode == 0}
    {
    }

    void Write(pugi::xml_document& document)
    {
        const std::string name = XmlWriter::ElementName(dataset_, table_);
        if (name.empty())
            throw std::runtime_error{
                "[rellix] XML writer ERROR: could not convert dataset node to XML"};
        pugi::xml_node root = document.append_child(name.c_str());
        if (!dataset_.Text().empty()) root.text().set(dataset_.Text().c_str());

        // The root's own attributes are written as stored, ids included.
        Scope rootScope;
        for (const auto& [attribute, value] : dataset_.Attributes()) {
            if (attribute.empty()) continue;
            root.append_attribute(attribute.c_str()).set_value(value.c_str());
            const std::string prefix = DeclaredPrefix(attribute);
            if (!prefix.empty()) rootScope[prefix] = value;
        }
        if (!root.attribute("xmlns:xsi")) rootScope.emplace("xsi", XsiUri);
        scopes_.push_back(std::move(rootScope));
        if (dataset_.Metadata().IndexOfChild("Collections") >= 0)
            DeclareOnRoot("nvmeta", table_.Entry(SchemaNamespace::COLLECTION_METADATA).Uri());
        size_t scope = Declare(XmlWriter::PrefixOf(name), dataset_, root, 0);
        for (const auto& [attribute, value] : dataset_.Attributes())
            scope = DeclareAttributePrefix(attribute, root, scope);

        PushChildren(dataset_, root, scope, 0, true);
        while (!pending_.empty()) {
            const Pending next = pending_.back();
            pending_.pop_back();
            if (next.depth > XmlReader::MaxDepth)
                throw std::runtime_error{
                    "[rellix] XML writer ERROR: elements nested deeper than " +
                    std::to_string(XmlReader::MaxDepth) +
                    " levels below the root, which no reader takes back, at: " +
                    next.element->QualifiedLabel()};
            WriteElement(*next.element, next.parent, next.scope, next.depth);
        }

        pugi::xml_node declaration = document.prepend_child(pugi::node_declaration);
        declaration.append_attribute("version").set_value("1.0");
        declaration.append_attribute("encoding").set_value("utf-8");
        AddIfAbsent(root, "xmlns", table_.DefaultEntry().Uri());
        AddIfAbsent(root, "xmlns:xsi", XsiUri);
        AddIfAbsent(root, "xsi:schemaLocation", table_.DefaultEntry().Uri());
        WriteRootDeclarations(root);
    }

private:
    using Scope = std::map<std::string, std::string>;  // prefix to URI

    struct Pending {
        const DataSetElement* element;
        pugi::xml_node parent;
        size_t scope;
        size_t depth;  // 1 for the root's children
    };

    struct RootDeclaration {
        SchemaNamespace ns;
        std::string uri;
    };

    void PushChildren(const DataSetElement& element, const pugi::xml_node& node, const size_t scope,
                      const size_t depth, const bool isRoot)
    {
        const std::vector<const DataSetElement*> children = ChildrenInWritingOrder(element, isRoot);
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending_.push_back({*child, node, scope, depth + 1});
    }

    void WriteElement(const DataSetElement& element, pugi::xml_node parent, size_t scope,
                      const size_t depth)
    {
        const std::string name = XmlWriter::ElementName(element, table_);
        if (name.empty()) return;
        pugi::xml_node node = parent.append_child(name.c_str());
        if (!element.Text().empty()) node.text().set(element.Text().c_str());

        Scope declared;
        for (const auto& [attribute, value] : element.Attributes()) {
            if (attribute.empty()) continue;
            const std::string written = (resolveIds_ && attribute == "ResourceId")
                                            ? internal::ResolveResourceId(value, dataset_.Path())
                                            : value;
            node.append_attribute(attribute.c_str()).set_value(written.c_str());
            const std::string prefix = DeclaredPrefix(attribute);
            if (!prefix.empty()) declared[prefix] = value;
        }
        if (!declared.empty()) scope = NewScope(scope, declared);

        scope = Declare(XmlWriter::PrefixOf(name), element, node, scope);
        for (const auto& [attribute, value] : element.Attributes())
            scope = DeclareAttributePrefix(attribute, node, scope);
        PushChildren(element, node, scope, depth, false);
    }

    size_t NewScope(const size_t parent, const Scope& declared)
    {
        Scope scope = scopes_[parent];
        for (const auto& [prefix, uri] : declared) scope[prefix] = uri;
        scopes_.push_back(std::move(scope));
        return scopes_.size() - 1;
    }

    // Makes sure the prefix of an element's name is declared where it is
    // written; returns the scope of the element's subtree.
    size_t Declare(const std::string& prefix, const DataSetElement& element, pugi::xml_node& node,
                   const size_t scope)
    {
        if (IsReservedPrefix(prefix)) return scope;
        std::optional<std::string> uri = UriOfNamespace(element.Namespace());
        if (IsDeclared(prefix, scope)) {
            if (!uri || !BoundToOtherSchema(prefix, *uri, scope, element)) return scope;
            return DeclareOnElement(prefix, *uri, node, scope);
        }
        // An element of no schema namespace takes the prefix as declared.
        if (!uri && rootDeclarations_.count(prefix) > 0) return scope;
        if (!uri) uri = DeclaredInTree(prefix);
        if (!uri) uri = UriOfNamespace(NamespaceTable::ElementSchemaNamespace(element.LocalName()));
        if (!uri) uri = UriOfTablePrefix(prefix);
        if (!uri) throw UnknownPrefix(prefix, element.QualifiedLabel());
        return DeclareWhereFree(prefix, *uri, node, scope);
    }

    size_t DeclareAttributePrefix(const std::string& attribute, pugi::xml_node& node,
                                  const size_t scope)
    {
        const std::string prefix = XmlWriter::PrefixOf(attribute);
        if (IsReservedPrefix(prefix) || IsDeclared(prefix, scope)) return scope;
        if (rootDeclarations_.count(prefix) > 0) return scope;
        std::optional<std::string> uri = DeclaredInTree(prefix);
        if (!uri && prefix == "xsi") uri = XsiUri;
        if (!uri) uri = UriOfTablePrefix(prefix);
        if (!uri) throw UnknownPrefix(prefix, "attribute " + attribute);
        return DeclareWhereFree(prefix, *uri, node, scope);
    }

    bool IsDeclared(const std::string& prefix, const size_t scope) const
    {
        return scopes_[scope].count(prefix) > 0;
    }

    // Whether the prefix, where the element is written, names another of the
    // schema namespaces than the element's own: a resource merged from a
    // document that chose other prefixes would silently change namespace.
    // Declarations of URIs the table does not know are left as the document
    // gave them, and so is the automation parameter that documents write
    // under the collection metadata's prefix.
    bool BoundToOtherSchema(const std::string& prefix, const std::string& uri, const size_t scope,
                            const DataSetElement& element) const
    {
        const std::string& bound = scopes_[scope].at(prefix);
        if (bound == uri || table_.NamespaceOfUri(bound) == SchemaNamespace::NONE) return false;
        return element.QualifiedLabel().find("nvmeta:AutomationParameter") == std::string::npos;
    }

    // On the root when the root leaves the prefix free or gives it this
    // namespace, else on the element itself.
    size_t DeclareWhereFree(const std::string& prefix, const std::string& uri, pugi::xml_node& node,
                            const size_t scope)
    {
        if (DeclareOnRoot(prefix, uri)) return scope;
        return DeclareOnElement(prefix, uri, node, scope);
    }

    // An element that declares the prefix itself keeps its declaration.
    size_t DeclareOnElement(const std::string& prefix, const std::string& uri, pugi::xml_node& node,
                            const size_t scope)
    {
        const std::string attribute = DeclarationPrefix + prefix;
        if (node.attribute(attribute.c_str())) return scope;
        node.append_attribute(attribute.c_str()).set_value(uri.c_str());
        return NewScope(scope, Scope{{prefix, uri}});
    }

    bool DeclareOnRoot(const std::string& prefix, const std::string& uri)
    {
        if (const auto stored = scopes_.front().find(prefix); stored != scopes_.front().end())
            return stored->second == uri;
        const RootDeclaration declaration{table_.NamespaceOfUri(uri), uri};
        const auto [found, added] = rootDeclarations_.emplace(prefix, declaration);
        return added || found->second.uri == uri;
    }

    // The root's added declarations, by namespace and then prefix; those of
    // no schema namespace last.
    void WriteRootDeclarations(pugi::xml_node& root) const
    {
        std::vector<std::tuple<bool, SchemaNamespace, std::string, std::string>> ordered;
        for (const auto& [prefix, declaration] : rootDeclarations_)
            ordered.emplace_back(declaration.ns == SchemaNamespace::NONE, declaration.ns, prefix,
                                 declaration.uri);
        std::sort(ordered.begin(), ordered.end());
        for (const auto& [none, ns, prefix, uri] : ordered)
            AddIfAbsent(root, DeclarationPrefix + prefix, uri);
    }

    std::optional<std::string> UriOfNamespace(const SchemaNamespace ns) const
    {
        if (ns == SchemaNamespace::NONE) return std::nullopt;
        const std::string& uri = table_.Entry(ns).Uri();
        return uri.empty() ? std::nullopt : std::optional<std::string>{uri};
    }

    std::optional<std::string> UriOfTablePrefix(const std::string& prefix) const
    {
        for (const auto& [ns, entry] : table_.Entries())
            if (entry.Prefix() == prefix && !entry.Uri().empty()) return entry.Uri();
        return std::nullopt;
    }

    // The first declaration of the prefix in the tree, in document order: a
    // merged sub-dataset keeps the declarations of the document it came from,
    // which also name the prefixes of the resources taken over from it.
    std::optional<std::string> DeclaredInTree(const std::string& prefix)
    {
        if (!treeDeclarations_) {
            treeDeclarations_.emplace();
            std::vector<const DataSetElement*> pending{&dataset_};
            while (!pending.empty()) {
                const DataSetElement* element = pending.back();
                pending.pop_back();
                for (const auto& [attribute, value] : element->Attributes()) {
                    const std::string declared = DeclaredPrefix(attribute);
                    if (!declared.empty()) treeDeclarations_->emplace(declared, value);
                }
                const auto& children = element->Children();
                for (auto child = children.rbegin(); child != children.rend(); ++child)
                    if (*child) pending.push_back(child->get());
            }
        }
        const auto found = treeDeclarations_->find(prefix);
        if (found == treeDeclarations_->end()) return std::nullopt;
        return found->second;
    }

    static std::runtime_error UnknownPrefix(const std::string& prefix, const std::string& where)
    {
        return std::runtime_error{"[rellix] XML writer ERROR: no namespace is known for prefix " +
                                  prefix + " of " + where};
    }

    static void AddIfAbsent(pugi::xml_node& node, const std::string& name, const std::string& value)
    {
        if (!node.attribute(name.c_str()))
            node.append_attribute(name.c_str()).set_value(value.c_str());
    }

    const DataSetBase& dataset_;
    const NamespaceTable& table_;
    const bool resolveIds_;
    std::vector<Pending> pending_;
    std::vector<Scope> scopes_;  // the root's first
    std::map<std::string, RootDeclaration> rootDeclarations_;
    std::optional<Scope> treeDeclarations_;
};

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

void XmlWriter::ToStream(const DataSetBase& dataset, std::ostream& out, const int32_t pathMode)
{
    pugi::xml_document document;
    DocumentWriter{dataset, pathMode}.Write(document);
    document.save(out, "\t", pugi::format_indent, pugi::encoding_utf8);
}

void XmlWriter::ToStream(const std::unique_ptr<DataSetBase>& dataset, std::ostream& out,
                         const int32_t pathMode)
{
    ToStream(*dataset, out, pathMode);
}

}  // namespace BAM
}  // namespace Nuvora
