#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Nuvora {
namespace BAM {

/// Why a text is not an XML document the library reads.
struct XmlFault {
    int line = 0;                 ///< 1-based line of the text; 0 when none is known
    std::string reason;           ///< the parser's own words
    bool noElement = false;       ///< no root element stands where the text should have one
    bool textBeforeRoot = false;  ///< with noElement: text stands there, not the end

    /// "line <line>: <reason>", for a message.
    std::string Text() const { return "line " + std::to_string(line) + ": " + reason; }
};

/// The one gate every XML text the library reads or writes passes: dataset
/// documents, collection metadata given as raw XML, chemistry bundle files
/// and every dataset document before it is written out. The library builds
/// its trees with pugixml, which reads more than XML; a text reaches it only
/// when libxml2, the parser behind xmllint, reads it as a well-formed XML 1.0
/// document that is also namespace-well-formed (every prefix declared, no
/// reserved declaration, no two attributes of one namespace and local name).
///
/// An element's text stands before its child elements (XmlText): a text
/// after an element's first child element that is not white space alone is
/// refused, naming the element, that child and the line of the text's first
/// character that is not white space, as libxml2 counts lines (line feeds),
/// however long the document or the text.
///
/// Entities: the five predefined ones and character references are read;
/// a text that declares an entity or refers to any other is refused, and so
/// is one whose document type declaration gives attributes default values or
/// a type other than CDATA (libxml2 normalises the blanks of such values,
/// pugixml does not). Nothing is loaded from outside the text: no external
/// DTD, no external entity, no network. The text must be UTF-8, UTF-16 or
/// ISO-8859-1 (or ASCII), the encodings both parsers decode alike, and a byte
/// order mark must agree with the encoding the text declares.
///
/// libxml2 reads the text as it reads a file, a few kilobytes at a time, so
/// that its limits without its option for huge documents apply as xmllint
/// applies them to the file: a text node over 10,000,000 bytes
/// (XML_MAX_TEXT_LENGTH) is refused, which libxml2 does not notice in a
/// text handed to it whole, and so are attribute values, comments and other
/// pieces over its bounds.
///
/// Safe to call from any thread: libxml2 is set up once, and each call keeps
/// the parser's reports to itself.
class XmlGate {
public:
    /// How the text's characters are encoded.
    enum class Encoding {
        /// As its byte order mark and declaration say: the bytes of a file,
        /// which pugixml decodes by detecting their encoding.
        Declared,
        /// UTF-8 whatever it declares: a text the program holds, which
        /// pugixml reads as UTF-8; another encoding, declared or marked, is
        /// refused.
        Utf8,
    };

    /// The longest text node, in bytes of UTF-8, that the gate lets
    /// through (libxml2's XML_MAX_TEXT_LENGTH).
    static constexpr size_t MaxTextLength = 10'000'000;

    /// Nothing when the text passes; else the first fault libxml2 found.
    static std::optional<XmlFault> Check(std::string_view text,
                                         Encoding encoding = Encoding::Declared);
};

}  // namespace BAM
}  // namespace Nuvora
