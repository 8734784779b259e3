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
/// attributes, texts and child order are kept so that the document can be
/// written back, and so are the namespace URIs each element's name and
/// attribute prefixes stand for (DataSetElement::NamespaceUri,
/// DataSetElement::AttributeNamespaceUris); the root's namespace
/// declarations go into its namespace table. Nothing is validated against a
/// schema.
///
/// Every element's text, the root's too, is what libxml2 reads before the
/// element's first child element (XmlText): text and CDATA pieces joined,
/// comments and processing instructions left out; white space alone is the
/// text of an element without child elements, and beside them white space
/// written as such is layout while a piece of text that holds a character
/// reference counts whole. A document with text other than white space
/// after a child element is refused, naming the element, that child and the
/// line where the text begins.
///
/// A document is read only when it passes the XML gate (XmlGate): libxml2
/// reads it as well-formed, namespace-well-formed XML that refers to no
/// entity but the predefined ones and character references. Otherwise it is
/// refused naming the file, the line and libxml2's reason, before anything
/// is built; pugixml then builds the tree with its default options. A
/// document without a root element gives pugixml's reason, "No document
/// element found", followed by ": text at line <n> stands where the root
/// element should start" when that is why. Failures are std::runtime_error
/// "[rellix] XML reader ERROR: ...".
class XmlReader {
public:
    /// Elements may nest this deep below the root, as deep as libxml2 reads
    /// without its option for huge documents; the gate refuses deeper ones.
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
    /// ancestors. The node's whole document, as pugixml prints it, passes
    /// the gate first, so a failure leaves the parent as it was.
    ///
    /// The node is expected from a document loaded with pugixml's default
    /// options (or built to hold what such a load holds): texts and
    /// attribute values are taken as pugixml holds them, so that they are
    /// what the stream's reading of the same document gives (a carriage
    /// return written as a reference stays one). Such a load drops every
    /// piece of text between two pieces of markup that is white space
    /// written as such, so that the text of an element without child
    /// elements that is white space alone reads as empty here.
    static void ReadElement(const pugi::xml_node& node, internal::DataSetElement& parent);
};

}  // namespace BAM
}  // namespace Nuvora
