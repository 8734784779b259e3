#pragma once

#include <cstddef>
#include <istream>
#include <memory>

#include <pugixml.hpp>

#include "rellix/dataset/DataSetBase.h"

namespace Nuvora {
namespace BAM {

/// Builds a dataset's element tree from a dataset XML document: the root is
/// the dataset class its local name names, every element below it the class
/// of its local name or a plain element. Names (prefixes included),
/// attributes, first texts and child order are kept so that the document can
/// be written back; the root's namespace declarations go into its namespace
/// table. Nothing is validated against a schema.
///
/// The document is parsed with the parser's default options, which neither
/// load external entities nor read a document type declaration. Failures are
/// std::runtime_error "[rellix] XML reader ERROR: ...".
class XmlReader {
public:
    /// Elements may nest this deep below the root; deeper documents fail,
    /// since every pass over a tree recurses once per level.
    static constexpr size_t MaxDepth = 256;

    /// Reads the stream to its end.
    static std::unique_ptr<DataSetBase> FromStream(std::istream& in);

    /// Builds the element of the node with its subtree and appends it to the
    /// parent's children; nodes without a name (texts) are skipped.
    static void ReadElement(const pugi::xml_node& node, internal::DataSetElement& parent);
};

}  // namespace BAM
}  // namespace Nuvora
