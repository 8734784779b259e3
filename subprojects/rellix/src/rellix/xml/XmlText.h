#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace Nuvora {
namespace BAM {

/// How the library reads texts and attribute values out of a document that
/// the XML gate (XmlGate) has passed, so that they are what libxml2 reads:
/// dataset documents, collection metadata given as raw XML and chemistry
/// bundle files all read them here.
///
/// An element's text is what stands before its first child element: every
/// text and CDATA piece there, joined, comments and processing instructions
/// left out. An element without child elements keeps a text of white space
/// alone as its value. Beside child elements, white space written as such
/// is layout: when the text is nothing else, it reads as the white space
/// written as character references or in CDATA sections, which is empty for
/// an indented document. Text after a child element has no place in the
/// model; the gate refuses a document that puts anything but white space
/// there.
class XmlText {
public:
    /// The pugixml options a document is loaded with for the functions
    /// below: texts of white space alone are kept, and references are left
    /// as written, so that white space written as a reference can be told
    /// from layout. CDATA sections are kept; comments, processing
    /// instructions and declarations are not.
    static constexpr unsigned int ParseOptions =
        (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_escapes;

    /// The text of an element of a document loaded with ParseOptions.
    static std::string Of(const pugi::xml_node& element);

    /// An attribute's value from a document loaded with ParseOptions, its
    /// references resolved.
    static std::string ValueOf(const pugi::xml_attribute& attribute);

    /// The raw text with its character references and the five predefined
    /// entities resolved. Anything else after an ampersand is kept as it
    /// stands (the gate lets none through).
    static std::string Resolved(std::string_view raw);

    /// True when every character is a blank, tab, line feed or carriage
    /// return (also for the empty text): what XML calls white space.
    static bool IsWhiteSpace(std::string_view text);
};

}  // namespace BAM
}  // namespace Nuvora
