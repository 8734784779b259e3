#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include <pugixml.hpp>

#include "rellix/dataset/DataSetBase.h"

namespace Nuvora {
namespace BAM {

/// Writes a dataset's element tree as a dataset XML document: UTF-8 with its
/// declaration, one tab per level of nesting. Elements read from XML keep
/// their names; elements the program made take the prefix of their schema
/// namespace from the dataset's namespace table. The root declares the
/// namespaces that the written names use, and the children of a collection
/// metadata element are written in their schema's order.
///
/// The document is built in memory and written in one piece, so a failure
/// leaves the stream untouched; the stream's own state is not examined.
class XmlWriter {
public:
    using UsedPrefixes = std::map<SchemaNamespace, std::string>;

    /// Path mode 0 writes every "ResourceId" below the root resolved against
    /// the dataset's path, unless the dataset was read from an XML file; any
    /// other mode writes them as stored.
    static void ToStream(const DataSetBase& dataset, std::ostream& out, int32_t pathMode);
    static void ToStream(const std::unique_ptr<DataSetBase>& dataset, std::ostream& out,
                         int32_t pathMode);

    /// The name the element is written under; empty when it is not written.
    /// A program-made element of no schema namespace (NONE) is written
    /// without prefix: a document may have given NONE the prefix of a
    /// declaration the table does not know (such as "xsi").
    static std::string ElementName(const internal::DataSetElement& element,
                                   const NamespaceTable& table);

    /// The text before the first ':' of a name, when it is not the first
    /// character.
    static std::string PrefixOf(const std::string& name);

    static void WriteElement(const internal::DataSetElement& element, const NamespaceTable& table,
                             UsedPrefixes& used, pugi::xml_node& parent, const DataSetBase& dataset,
                             int32_t pathMode);
};

}  // namespace BAM
}  // namespace Nuvora
