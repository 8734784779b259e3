#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace Nuvora {
namespace BAM {
namespace testing {

/// An element of a document as XML namespaces define it: its name and its
/// attributes (namespace declarations left out), each name as "{uri}local",
/// and its text: the text and CDATA pieces before its first child element,
/// joined, white space kept (what libxml2 reads there).
struct ExpandedElement {
    std::string name;
    std::map<std::string, std::string> attributes;  // name to value
    std::string text;
};

/// The elements of a document that carry an attribute "tag", keyed by its
/// value, found apart from the dataset reader (line ends normalised and
/// references decoded as any XML parser does): each prefix resolves through
/// the xmlns declarations in scope (xml to its fixed namespace), an
/// unprefixed element name through the default declaration in scope (no
/// namespace without one), an unprefixed attribute name to no namespace. A
/// tag may occur more than once (a merge copies elements). Throws
/// std::runtime_error for a document that does not parse or an undeclared
/// prefix.
inline std::map<std::string, std::vector<ExpandedElement>> ExpandedElementsByTag(
    const std::string& xml)
{
    pugi::xml_document document;
    if (!document.load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata))
        throw std::runtime_error{"test document does not parse"};
    using Scope = std::map<std::string, std::string>;
    const auto expand = [](const Scope& scope, const std::string& name, const bool isElement) {
        const size_t colon = name.find(':');
        const std::string prefix = colon == std::string::npos ? "" : name.substr(0, colon);
        const auto bound = scope.find(prefix);
        if (!prefix.empty() && bound == scope.end())
            throw std::runtime_error{"undeclared prefix in " + name};
        const std::string uri = (bound == scope.end() || (prefix.empty() && !isElement))
                                    ? std::string{}
                                    : bound->second;
        return "{" + uri + "}" + name.substr(colon + 1);
    };
    std::map<std::string, std::vector<ExpandedElement>> elements;
    std::vector<std::pair<pugi::xml_node, Scope>> pending{
        {document.document_element(), {{"xml", "http://www.w3.org/XML/1998/namespace"}}}};
    while (!pending.empty()) {
        auto [node, scope] = std::move(pending.back());
        pending.pop_back();
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            const std::string name = attribute.name();
            if (name == "xmlns") scope[""] = attribute.value();
            if (name.rfind("xmlns:", 0) == 0) scope[name.substr(6)] = attribute.value();
        }
        if (const pugi::xml_attribute tag = node.attribute("tag")) {
            std::string text;
            for (pugi::xml_node piece = node.first_child();
                 piece && piece.type() != pugi::node_element; piece = piece.next_sibling())
                if (piece.type() == pugi::node_pcdata || piece.type() == pugi::node_cdata)
                    text += piece.value();
            ExpandedElement element{expand(scope, node.name(), true), {}, text};
            for (const pugi::xml_attribute& attribute : node.attributes()) {
                const std::string name = attribute.name();
                if (name != "xmlns" && name.rfind("xmlns:", 0) != 0)
                    element.attributes.emplace(expand(scope, name, false), attribute.value());
            }
            elements[tag.value()].push_back(std::move(element));
        }
        for (const pugi::xml_node& child : node.children())
            if (child.type() == pugi::node_element) pending.emplace_back(child, scope);
    }
    return elements;
}

/// The element names of ExpandedElementsByTag.
inline std::map<std::string, std::vector<std::string>> ExpandedNamesByTag(const std::string& xml)
{
    std::map<std::string, std::vector<std::string>> names;
    for (const auto& [tag, elements] : ExpandedElementsByTag(xml))
        for (const ExpandedElement& element : elements) names[tag].push_back(element.name);
    return names;
}

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
