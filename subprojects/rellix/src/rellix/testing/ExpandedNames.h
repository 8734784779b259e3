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

/// The names of a document's elements as XML namespaces define them,
/// "{uri}local", found apart from the dataset reader: each prefix resolves
/// through the xmlns declarations in scope, an unprefixed name through the
/// default declaration in scope (no namespace without one). Keyed by the
/// value of the attribute "tag", for the elements that carry one; an element
/// tag may occur more than once (a merge copies elements). Throws
/// std::runtime_error for a document that does not parse or an undeclared
/// prefix.
inline std::map<std::string, std::vector<std::string>> ExpandedNamesByTag(const std::string& xml)
{
    pugi::xml_document document;
    if (!document.load_string(xml.c_str()))
        throw std::runtime_error{"test document does not parse"};
    using Scope = std::map<std::string, std::string>;
    std::map<std::string, std::vector<std::string>> names;
    std::vector<std::pair<pugi::xml_node, Scope>> pending{{document.document_element(), {}}};
    while (!pending.empty()) {
        auto [node, scope] = std::move(pending.back());
        pending.pop_back();
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            const std::string name = attribute.name();
            if (name == "xmlns") scope[""] = attribute.value();
            if (name.rfind("xmlns:", 0) == 0) scope[name.substr(6)] = attribute.value();
        }
        const std::string name = node.name();
        const size_t colon = name.find(':');
        const std::string prefix = colon == std::string::npos ? "" : name.substr(0, colon);
        const auto bound = scope.find(prefix);
        if (!prefix.empty() && bound == scope.end())
            throw std::runtime_error{"undeclared prefix in " + name};
        const std::string uri = bound == scope.end() ? "" : bound->second;
        if (const pugi::xml_attribute tag = node.attribute("tag"))
            names[tag.value()].push_back("{" + uri + "}" + name.substr(colon + 1));
        for (const pugi::xml_node& child : node.children())
            if (child.type() == pugi::node_element) pending.emplace_back(child, scope);
    }
    return names;
}

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
