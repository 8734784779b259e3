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
/// alone as its value. Beside child elements, a text of white space alone
/// is read piece by piece, a piece being what stands between two pieces of
/// markup: a piece of white space written as such is layout and left out,
/// a piece that holds a character reference counts whole, and so does a
/// CDATA section; for an indented document the text is empty. Text after a
/// child element has no place in the model; the gate refuses a document that
/// puts anything but white space there.
class XmlText {
public:
    /// The pugixml options a document is loaded with to be read as written:
    /// texts of white space alone are kept, and references are left as
    /// written, so that white space written as a reference can be told from
    /// layout. CDATA sections are kept; comments, processing instructions
    /// and declarations are not.
    static constexpr unsigned int ParseOptions =
        (pugi::parse_default | pugi::parse_ws_pcdata) & ~pugi::parse_escapes;

    /// How the document whose texts and values are read was loaded.
    enum class Loading {
        /// With ParseOptions: texts and values are resolved here.
        AsWritten,
        /// With pugixml's default options, which resolve references and drop
        /// every piece of text of white space alone as it loads: texts and
        /// values are taken as pugixml holds them, and the white space alone
        /// of an element without child elements is lost.
        Default,
    };

    /// The text of an element of a document loaded as given.
    static std::string Of(const pugi::xml_node& element, Loading loading = Loading::AsWritten);

    /// An attribute's value from a document loaded as given, its references
    /// resolved.
    static std::string ValueOf(const pugi::xml_attribute& attribute,
                               Loading loading = Loading::AsWritten);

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
