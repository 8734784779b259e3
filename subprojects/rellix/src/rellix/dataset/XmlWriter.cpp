#include "rellix/dataset/XmlWriter.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <vector>

#include <pugixml.hpp>

#include "rellix/dataset/DeepCopy.h"
#include "rellix/dataset/ResourceIds.h"
#include "rellix/dataset/XmlReader.h"
#include "rellix/dataset/XmlSyntax.h"
#include "rellix/files/FileUtilities.h"
#include "rellix/xml/XmlGate.h"
#include "rellix/xml/XmlText.h"

namespace Nuvora {
namespace BAM {
namespace {

using internal::DataSetElement;

const std::string XsiUri = "http://www.w3.org/2001/XMLSchema-instance";
const std::string XmlUri{internal::XmlSyntax::XmlNamespaceUri};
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

// The prefix a namespace declaration attribute ("xmlns:p") declares, empty
// for the default namespace's "xmlns"; nothing for any other attribute.
std::optional<std::string> DeclaredPrefix(const std::string& attribute)
{
    if (attribute == "xmlns") return std::string{};
    if (attribute.rfind(DeclarationPrefix, 0) == 0)
        return attribute.substr(DeclarationPrefix.size());
    return std::nullopt;
}

// The length of the longest start of the text, at most `limit` bytes, that
// ends between two UTF-8 characters.
size_t PieceLength(const std::string_view text, const size_t limit)
{
    if (text.size() <= limit) return text.size();
    size_t length = limit;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return length;
}

// Appends the white space in CDATA sections and its carriage returns as
// text, which the saved text writes as references (SavedText): a CDATA
// section cannot hold a carriage return.
void AppendWhiteSpace(const std::string_view space, pugi::xml_node& node)
{
    size_t start = 0;
    while (start < space.size()) {
        const size_t end = std::min(space.find('\r', start), space.size());
        if (end > start)
            node.append_child(pugi::node_cdata)
                .set_value(std::string{space.substr(start, end - start)}.c_str());
        if (end < space.size()) node.append_child(pugi::node_pcdata).set_value("\r");
        start = end + 1;
    }
}

// Writes the element's text before its children, so that it reads back as
// itself (XmlText) in the library and in libxml2. Beside child elements,
// white space written as such is layout: a text of white space alone is
// written in CDATA sections there. A text longer than a text node may be is
// written in pieces with an empty comment between them.
void WriteText(const DataSetElement& element, pugi::xml_node& node)
{
    const std::string_view text = element.Text();
    const bool asCData = element.ChildCount() > 0 && XmlText::IsWhiteSpace(text);
    for (size_t start = 0; start < text.size();) {
        if (start > 0) node.append_child(pugi::node_comment);
        const std::string_view piece =
            text.substr(start, PieceLength(text.substr(start), XmlGate::MaxTextLength));
        if (asCData)
            AppendWhiteSpace(piece, node);
        else
            node.append_child(pugi::node_pcdata).set_value(std::string{piece}.c_str());
        start += piece.size();
    }
}

// Refuses, naming the element, names that are not qualified names and texts
// that are not XML characters in UTF-8; the gate would only name a line of
// the written text.
void CheckWritable(const std::string& name, const DataSetElement& element)
{
    const auto refuse = [&](const std::string& what, const std::string& fault) {
        throw std::runtime_error{"[rellix] XML writer ERROR: cannot write " + what +
                                 " of element " + element.QualifiedLabel() + ": " + fault};
    };
    if (std::string fault = internal::XmlSyntax::NameFault(name); !fault.empty())
        refuse("the name", fault);
    if (XmlWriter::PrefixOf(name) == "xmlns") refuse("the name", "the prefix xmlns is reserved");
    if (std::string fault = internal::XmlSyntax::TextFault(element.Text()); !fault.empty())
        refuse("the text", fault);
    for (const auto& [attribute, value] : element.Attributes()) {
        if (attribute.empty()) continue;
        if (std::string fault = internal::XmlSyntax::NameFault(attribute); !fault.empty())
            refuse("attribute name " + attribute, fault);
        if (std::string fault = internal::XmlSyntax::TextFault(value); !fault.empty())
            refuse("the value of attribute " + attribute, fault);
    }
}

// A namespace and local name: what an attribute's name stands for.
using ExpandedName = std::pair<std::string, std::string>;

// Prefixes that need no declaration.
bool IsReservedPrefix(const std::string& prefix)
{
    return prefix.empty() || prefix == "xml" || prefix == "xmlns";
}

// Builds the document of one dataset. Elements wait in an explicit work list,
// each with the namespace declarations in force where it is written.
class DocumentWriter {
public:
    explicit DocumentWriter(const DataSetBase& dataset)
        : dataset_{dataset}, table_{dataset.Namespaces()}
    {
    }

    void Write(pugi::xml_document& document)
    {
        const std::string name = XmlWriter::ElementName(dataset_, table_);
        if (name.empty())
            throw std::runtime_error{
                "[rellix] XML writer ERROR: could not convert dataset node to XML"};
        CheckWritable(name, dataset_);
        pugi::xml_node root = document.append_child(name.c_str());
        WriteText(dataset_, root);

        // The root's own attributes are written as stored, ids included.
        Scope rootScope;
        for (const auto& [attribute, value] : dataset_.Attributes()) {
            if (attribute.empty()) continue;
            root.append_attribute(attribute.c_str()).set_value(value.c_str());
            if (const auto prefix = DeclaredPrefix(attribute)) rootScope[*prefix] = value;
        }
        // Added at the end when the root does not declare them itself.
        rootScope.emplace("", table_.DefaultEntry().Uri());
        rootScope.emplace("xsi", XsiUri);
        NewScope(NoScope, rootScope);
        if (dataset_.Metadata().IndexOfChild("Collections") >= 0)
            DeclareOnRoot("nvmeta", table_.Entry(SchemaNamespace::COLLECTION_METADATA).Uri());
        size_t scope = Declare(dataset_, root, 0);
        std::set<ExpandedName> rootAttributes;
        scope = BindAttributes(dataset_, root, scope, rootAttributes);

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
        if (!root.attribute("xmlns")) AddDeclaration(root, "", table_.DefaultEntry().Uri());
        AddIfAbsent(root, "xmlns:xsi", XsiUri);
        AddSchemaLocation(root, rootAttributes);
        WriteRootDeclarations(root);
    }

private:
    using Scope = std::map<std::string, std::string>;  // prefix to URI

    // The declarations one written element makes and the index of the
    // scope in force at its parent: a lookup walks up, no further than
    // elements nest, so that memory grows with the declarations written, not
    // with how many elements they reach.
    struct ScopeLevel {
        size_t parent;
        Scope declared;
        std::multimap<std::string, std::string> prefixesByUri;
    };
    static constexpr size_t NoScope = static_cast<size_t>(-1);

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
        CheckWritable(name, element);
        pugi::xml_node node = parent.append_child(name.c_str());
        WriteText(element, node);

        Scope declared;
        for (const auto& [attribute, value] : element.Attributes()) {
            if (attribute.empty()) continue;
            node.append_attribute(attribute.c_str()).set_value(value.c_str());
            if (const auto prefix = DeclaredPrefix(attribute)) declared[*prefix] = value;
        }
        if (!declared.empty()) scope = NewScope(scope, declared);

        scope = Declare(element, node, scope);
        std::set<ExpandedName> attributes;
        scope = BindAttributes(element, node, scope, attributes);
        PushChildren(element, node, scope, depth, false);
    }

    size_t NewScope(const size_t parent, const Scope& declared)
    {
        ScopeLevel level{parent, declared, {}};
        for (const auto& [prefix, uri] : declared) level.prefixesByUri.emplace(uri, prefix);
        scopes_.push_back(std::move(level));
        return scopes_.size() - 1;
    }

    // The URI the prefix is declared with where the scope is in force.
    const std::string* Declared(const std::string& prefix, size_t scope) const
    {
        for (; scope != NoScope; scope = scopes_[scope].parent) {
            const Scope& declared = scopes_[scope].declared;
            if (const auto found = declared.find(prefix); found != declared.end())
                return &found->second;
        }
        return nullptr;
    }

    // Makes sure the element's name stands for its namespace where it is
    // written, renaming or declaring its prefix when needed; returns the
    // scope of the element's subtree.
    size_t Declare(const DataSetElement& element, pugi::xml_node& node, const size_t scope)
    {
        const std::string name = node.name();
        if (const std::optional<std::string> target = TargetUri(element, name))
            return Bind(*target, node, scope);
        const std::string prefix = XmlWriter::PrefixOf(name);
        if (IsReservedPrefix(prefix) || IsDeclared(prefix, scope)) return scope;
        // An element of no schema namespace takes the prefix as declared.
        if (rootDeclarations_.count(prefix) > 0) return scope;
        std::optional<std::string> uri = DeclaredInTree(prefix);
        if (!uri) uri = UriOfNamespace(NamespaceTable::ElementSchemaNamespace(element.LocalName()));
        if (!uri) uri = UriOfTablePrefix(prefix);
        if (!uri) throw UnknownPrefix(prefix, element.QualifiedLabel());
        return DeclareWhereFree(prefix, *uri, node, scope);
    }

    // The namespace the element's written name must stand for: the one it
    // was read in, or for an element the program made, the schema namespace
    // its prefix comes from. Nothing for the other elements, whose prefixes
    // (if any) are declared as the document or the table has them.
    std::optional<std::string> TargetUri(const DataSetElement& element,
                                         const std::string& name) const
    {
        if (element.NamespaceUri()) return element.NamespaceUri();
        if (element.IsFromInputXml() || XmlWriter::PrefixOf(name).empty()) return std::nullopt;
        SchemaNamespace ns = element.Namespace();
        if (ns == SchemaNamespace::NONE && element.Prefix().empty())
            ns = NamespaceTable::ElementSchemaNamespace(element.LocalName());
        return UriOfNamespace(ns);
    }

    // Gives the node's name the namespace: as it is when its prefix stands
    // for that namespace or is free to declare; else under a prefix that
    // stands for it, declared where needed. A prefix that the document binds
    // to another namespace is never redeclared, so nothing below changes.
    size_t Bind(const std::string& target, pugi::xml_node& node, const size_t scope)
    {
        const std::string name = node.name();
        const std::string prefix = XmlWriter::PrefixOf(name);
        const std::string local = prefix.empty() ? name : name.substr(prefix.size() + 1);
        const std::optional<std::string> bound = BoundUri(prefix, scope);
        if (bound == target) return scope;
        if (target.empty()) {
            // No prefix stands for no namespace: the default is undeclared.
            node.set_name(local.c_str());
            if (BoundUri("", scope) == target) return scope;
            if (node.attribute("xmlns"))
                throw std::runtime_error{
                    "[rellix] XML writer ERROR: cannot keep element " + name +
                    " out of a namespace: it declares a default namespace itself"};
            node.append_attribute("xmlns").set_value("");
            return NewScope(scope, Scope{{"", ""}});
        }
        if ((bound || IsReservedPrefix(prefix)) && BoundUri("", scope) == target) {
            node.set_name(local.c_str());
            return scope;
        }
        std::string written = prefix;
        const size_t bindings = BindPrefix(written, target, node, scope);
        if (written != prefix) node.set_name((written + ":" + local).c_str());
        return bindings;
    }

    // Makes the prefix stand for the namespace where the scope is in force:
    // as it is when it does or is free to declare, else replaced by a prefix
    // that does, declared where needed. A prefix that the document binds to
    // another namespace is never redeclared, so nothing below changes.
    size_t BindPrefix(std::string& prefix, const std::string& target, pugi::xml_node& node,
                      const size_t scope)
    {
        const std::optional<std::string> bound = BoundUri(prefix, scope);
        if (bound == target) return scope;
        if (!bound && !IsReservedPrefix(prefix))
            return DeclareWhereFree(prefix, target, node, scope);
        prefix = PrefixFor(target, prefix, scope);
        if (BoundUri(prefix, scope) == target) return scope;
        return DeclareWhereFree(prefix, target, node, scope);
    }

    // Gives every prefixed attribute of the element the namespace it had
    // where the element was read, or for one the program added, the
    // namespace its prefix stands for here (else as the document or the
    // table has it); collects what the attributes' names stand for. Two
    // attributes of one namespace and local name are refused: no parser
    // reads such an element.
    size_t BindAttributes(const DataSetElement& element, pugi::xml_node& node, size_t scope,
                          std::set<ExpandedName>& expanded)
    {
        // Each attribute's node is taken before any is renamed: a renamed
        // attribute may take the name of one still to come.
        std::vector<std::pair<const std::string*, pugi::xml_attribute>> attributes;
        for (const auto& [attribute, value] : element.Attributes())
            if (!attribute.empty() && !DeclaredPrefix(attribute))
                attributes.emplace_back(&attribute, node.attribute(attribute.c_str()));
        for (auto& [stored, written] : attributes) {
            const std::string& attribute = *stored;
            std::string prefix = XmlWriter::PrefixOf(attribute);
            const std::string local =
                prefix.empty() ? attribute : attribute.substr(prefix.size() + 1);
            std::string uri;
            if (!prefix.empty()) {
                uri = AttributeUri(element, attribute, prefix, scope);
                const std::string own = prefix;
                scope = BindPrefix(prefix, uri, node, scope);
                if (prefix != own) written.set_name((prefix + ":" + local).c_str());
            }
            if (!expanded.emplace(uri, local).second)
                throw std::runtime_error{"[rellix] XML writer ERROR: cannot write attribute " +
                                         attribute + " of element " + element.QualifiedLabel() +
                                         ": another attribute of the element is {" + uri + "}" +
                                         local + " too"};
        }
        return scope;
    }

    std::string AttributeUri(const DataSetElement& element, const std::string& attribute,
                             const std::string& prefix, const size_t scope)
    {
        const auto& recorded = element.AttributeNamespaceUris();
        if (const auto found = recorded.find(prefix); found != recorded.end()) return found->second;
        std::optional<std::string> uri = BoundUri(prefix, scope);
        if (!uri) uri = DeclaredInTree(prefix);
        if (!uri && prefix == "xsi") uri = XsiUri;
        if (!uri) uri = UriOfTablePrefix(prefix);
        if (!uri) throw UnknownPrefix(prefix, "attribute " + attribute);
        return *uri;
    }

    // The root's "xsi:schemaLocation", unless it has one already, under
    // whatever prefix it gives the schema instance namespace.
    void AddSchemaLocation(pugi::xml_node& root, const std::set<ExpandedName>& rootAttributes)
    {
        if (rootAttributes.count({XsiUri, "schemaLocation"}) > 0) return;
        std::string prefix = "xsi";
        BindPrefix(prefix, XsiUri, root, 0);
        AddIfAbsent(root, prefix + ":schemaLocation", table_.DefaultEntry().Uri());
    }

    // What the prefix stands for where the scope is in force, declarations
    // still to be added to the root included; nothing when it is free.
    std::optional<std::string> BoundUri(const std::string& prefix, const size_t scope) const
    {
        if (prefix == "xml") return std::string{XmlUri};
        if (const std::string* uri = Declared(prefix, scope)) return *uri;
        if (const auto found = rootDeclarations_.find(prefix); found != rootDeclarations_.end())
            return found->second.uri;
        return std::nullopt;
    }

    // A prefix for the namespace: one that already stands for it, else the
    // table's prefix of its schema namespace when free, else the first free
    // one of the table's (or the element's, or "ns") followed by a number.
    std::string PrefixFor(const std::string& target, const std::string& own,
                          const size_t scope) const
    {
        if (target == XmlUri) return "xml";
        if (std::optional<std::string> prefix = DeclaredPrefixOf(target, scope)) return *prefix;
        for (const auto& [prefix, declaration] : rootDeclarations_)
            if (declaration.uri == target && BoundUri(prefix, scope) == target) return prefix;
        const std::string& tablePrefix = table_.Entry(table_.NamespaceOfUri(target)).Prefix();
        const bool tableKnows = table_.NamespaceOfUri(target) != SchemaNamespace::NONE;
        if (tableKnows && !tablePrefix.empty() && !BoundUri(tablePrefix, scope)) return tablePrefix;
        const std::string base = (tableKnows && !tablePrefix.empty()) ? tablePrefix
                                 : IsReservedPrefix(own)              ? std::string{"ns"}
                                                                      : own;
        for (size_t number = 1;; ++number) {
            std::string candidate = base + std::to_string(number);
            if (!BoundUri(candidate, scope)) return candidate;
        }
    }

    // The first prefix in ascending order, none that XML reserves, that is
    // declared for the namespace where the scope is in force.
    std::optional<std::string> DeclaredPrefixOf(const std::string& target, const size_t scope) const
    {
        std::optional<std::string> first;
        for (size_t level = scope; level != NoScope; level = scopes_[level].parent) {
            const auto [begin, end] = scopes_[level].prefixesByUri.equal_range(target);
            for (auto candidate = begin; candidate != end; ++candidate) {
                const std::string& prefix = candidate->second;
                if (IsReservedPrefix(prefix) || (first && *first <= prefix)) continue;
                if (const std::string* uri = Declared(prefix, scope); uri && *uri == target)
                    first = prefix;
            }
        }
        return first;
    }

    bool IsDeclared(const std::string& prefix, const size_t scope) const
    {
        return Declared(prefix, scope) != nullptr;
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
        if (node.attribute((DeclarationPrefix + prefix).c_str())) return scope;
        AddDeclaration(node, prefix, uri);
        return NewScope(scope, Scope{{prefix, uri}});
    }

    bool DeclareOnRoot(const std::string& prefix, const std::string& uri)
    {
        const Scope& root = scopes_.front().declared;
        if (const auto stored = root.find(prefix); stored != root.end())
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
            if (!root.attribute((DeclarationPrefix + prefix).c_str()))
                AddDeclaration(root, prefix, uri);
    }

    // A declaration the writer adds itself. One that XML reserves (the table
    // and merged elements may hold one) is left to the gate to refuse.
    static void AddDeclaration(pugi::xml_node& node, const std::string& prefix,
                               const std::string& uri)
    {
        const std::string attribute = prefix.empty() ? "xmlns" : DeclarationPrefix + prefix;
        node.append_attribute(attribute.c_str()).set_value(uri.c_str());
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
                    const std::optional<std::string> declared = DeclaredPrefix(attribute);
                    if (declared && !declared->empty())
                        treeDeclarations_->emplace(*declared, value);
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
    std::vector<Pending> pending_;
    std::vector<ScopeLevel> scopes_;  // the root's first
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

namespace {

// Collects the saved text. pugixml writes a carriage return of an element's
// text as it is, which every parser reads as a line end; it is written as a
// character reference instead, as pugixml writes one of an attribute value.
// Nothing else the writer saves holds one: names refuse it.
class SavedText : public pugi::xml_writer {
public:
    void write(const void* data, const size_t size) override
    {
        std::string_view piece{static_cast<const char*>(data), size};
        for (size_t end = piece.find('\r'); end != std::string_view::npos; end = piece.find('\r')) {
            text_.append(piece.substr(0, end)).append("&#13;");
            piece.remove_prefix(end + 1);
        }
        text_.append(piece);
    }

    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// The document's text, once the gate has read it: only what the reader takes
// back is written.
std::string GatedText(const pugi::xml_document& document)
{
    SavedText saved;
    document.save(saved, "\t", pugi::format_indent, pugi::encoding_utf8);
    std::string xml = saved.Take();
    if (const std::optional<XmlFault> fault = XmlGate::Check(xml, XmlGate::Encoding::Utf8))
        throw std::runtime_error{
            "[rellix] XML writer ERROR: cannot write a document that XML parsers refuse\n  line: " +
            std::to_string(fault->line) + "\n  reason: " + fault->reason};
    return xml;
}

// The document as read back from the directory readFrom (see
// internal::WriteResourceIdsFor).
void WriteDocument(const DataSetBase& dataset, std::ostream& out, const int32_t pathMode,
                   const std::string& readFrom, const bool relative)
{
    // The ids are written from a copy, so that the dataset is not changed.
    DataSetBase written{dataset};
    internal::DeepenChildren(written);
    internal::WriteResourceIdsFor(written, !dataset.ReadFromXmlFile() && pathMode == 0, readFrom,
                                  relative);
    pugi::xml_document document;
    DocumentWriter{written}.Write(document);
    out << GatedText(document);
}

}  // namespace

void XmlWriter::ToStream(const DataSetBase& dataset, std::ostream& out, const int32_t pathMode)
{
    WriteDocument(dataset, out, pathMode, FileUtilities::CurrentWorkingDirectory(), false);
}

void XmlWriter::ToStream(const DataSetBase& dataset, std::ostream& out, const int32_t pathMode,
                         const std::string& fileDirectory)
{
    WriteDocument(dataset, out, pathMode, internal::RealDirectory(fileDirectory), true);
}

void XmlWriter::ToStream(const std::unique_ptr<DataSetBase>& dataset, std::ostream& out,
                         const int32_t pathMode)
{
    ToStream(*dataset, out, pathMode);
}

}  // namespace BAM
}  // namespace Nuvora
