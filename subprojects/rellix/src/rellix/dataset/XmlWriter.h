#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "rellix/dataset/DataSetBase.h"

namespace Nuvora {
namespace BAM {

/// Writes a dataset's element tree as a dataset XML document: UTF-8 with its
/// declaration, one tab per level of nesting. Elements read from XML keep
/// their names; elements the program made take the prefix of their schema
/// namespace from the dataset's namespace table. The children of a
/// collection metadata element are written in their schema's order.
///
/// Every text is written so that it reads back as itself, in the library
/// (XmlText) and in libxml2: a text of white space alone beside child
/// elements, where the reader takes white space written as such for layout,
/// is written in CDATA sections, a carriage return anywhere as a character
/// reference.
///
/// Every written document is namespace-well-formed, whatever was merged into
/// the dataset: each prefix a written name uses is declared. A prefix that no
/// written ancestor declares is declared on the root, or on the element
/// itself when the root already gives that prefix another namespace.
///
/// Every element keeps its namespace, wherever a merge or a copy moved it:
/// an element read from XML the one its name stood for in its document
/// (DataSetElement::NamespaceUri), a program-made element with a prefix
/// the schema namespace of its class or label. Where its prefix (or the
/// default namespace) stands for another namespace, it is written under a
/// prefix in scope that stands for its own, else the default namespace when
/// that is its own, else a free prefix declared for it: the table's prefix
/// of that namespace, or a prefix followed by a number. A prefix in use is
/// never declared again for another namespace. An element of no namespace
/// is written unprefixed, undeclaring the default namespace when needed.
/// Other elements' prefixes take the namespace a declaration of that prefix
/// anywhere in the tree names, else the one of the element's label, else
/// the table's.
///
/// Attributes keep their namespaces the same way: a prefixed attribute read
/// from XML the one its prefix stood for in its document
/// (DataSetElement::AttributeNamespaceUris), one the program added the one
/// its prefix stands for where it is written. Where its prefix stands for
/// another namespace, it is written under a prefix that stands for its own,
/// declared when needed. Two attributes of one element that stand for the
/// same namespace and local name are refused.
///
/// Names that are not qualified names and texts or attribute values that
/// are not XML characters in valid UTF-8 are refused (std::runtime_error),
/// naming the element. The whole written text then passes the XML gate
/// (XmlGate), which the reader applies too, and is refused with its line and
/// libxml2's reason otherwise: namespace declarations that XML reserves, for
/// one, are refused there.
///
/// The tree is walked without recursion. A tree nested deeper than the XML
/// reader takes (XmlReader::MaxDepth) is refused: such a document could not
/// be read back, nor the dataset copied. The document is built in memory and
/// written in one piece, so a failure leaves the stream untouched; the
/// stream's own state is not examined.
class XmlWriter {
public:
    /// Every "ResourceId" below the root names the file its resource names
    /// (relative ids are relative to their resource's directory,
    /// ExternalResource::Directory): path mode 0 writes them resolved, unless
    /// the dataset was read from an XML file; otherwise an id is written as
    /// stored when its directory is the working directory, which a reader of
    /// the stream resolves it against, and resolved when it is not (see
    /// internal::WriteResourceIdsFor). Throws std::runtime_error for an
    /// unnamed root, a tree too deep, a prefix whose namespace nothing names,
    /// a name or text that cannot be written and a text the gate refuses.
    static void ToStream(const DataSetBase& dataset, std::ostream& out, int32_t pathMode);
    /// As above, for a file saved in the directory `fileDirectory`, taken as
    /// the file system names it (internal::RealDirectory: absolute, links
    /// followed): ids whose directory is another are written relative to it.
    static void ToStream(const DataSetBase& dataset, std::ostream& out, int32_t pathMode,
                         const std::string& fileDirectory);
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
};

}  // namespace BAM
}  // namespace Nuvora
