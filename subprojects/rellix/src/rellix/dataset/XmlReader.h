#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "rellix/dataset/DataSetBase.h"

namespace Nuvora {
namespace BAM {

/// Builds a dataset's element tree from a dataset XML document: the root is
/// the dataset class its local name names, every element below it the class
/// of its local name or a plain element. Names (prefixes included),
/// attributes, first texts and child order are kept so that the document can
/// be written back, and so are the namespace URIs each element's name and
/// attribute prefixes stand for (DataSetElement::NamespaceUri,
/// DataSetElement::AttributeNamespaceUris); the root's namespace
/// declarations go into its namespace table. Nothing is validated against a
/// schema.
///
/// The document is parsed with the parser's default options, which neither
/// load external entities nor read a document type declaration. Whatever the
/// parser lets through that is not XML 1.0 with namespaces is refused:
/// characters XML forbids (also as character references), invalid UTF-8,
/// names that are not qualified names, the prefix xmlns on an element, a
/// prefix declared for the empty namespace name, undeclared prefixes,
/// repeated attributes and a second root element. Failures are
/// std::runtime_error "[rellix] XML reader ERROR: ...".
class XmlReader {
public:
    /// Elements may nest this deep below the root; deeper documents fail,
    /// since other passes over a tree may recurse once per level.
    static constexpr size_t MaxDepth = 256;

    /// Reads the stream to its end. The document's directory (the path of
    /// its datasets, the directory of its resources) is the working
    /// directory.
    static std::unique_ptr<DataSetBase> FromStream(std::istream& in);
    /// As above, for the stream of a file: failures name it, and the
    /// document's directory is the file's.
    static std::unique_ptr<DataSetBase> FromStream(std::istream& in, const std::string& fileName);

    /// Builds the element of the node with its subtree and appends it to the
    /// parent's children; nodes other than named elements (texts) are
    /// skipped. Prefixes resolve with the declarations of the node's
    /// ancestors, and the subtree may reach MaxDepth levels below the root of
    /// the node's document. Checks and fails as FromStream does, except for
    /// character references, which the node's document no longer holds; a
    /// failure leaves the parent as it was.
    static void ReadElement(const pugi::xml_node& node, internal::DataSetElement& parent);
};

}  // namespace BAM
}  // namespace Nuvora
