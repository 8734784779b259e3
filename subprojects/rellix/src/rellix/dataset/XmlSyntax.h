#pragma once

#include <string>
#include <string_view>

namespace Nuvora {
namespace BAM {
namespace internal {

/// What a dataset XML document may hold: XML 1.0 characters in UTF-8, and
/// names that XML with namespaces takes. The XML reader refuses documents
/// that break these rules (the parser underneath takes some of them), and
/// the writer refuses to write texts and names that would break them.
///
/// Each check answers an empty text when all is well, else what is wrong,
/// in words for an error message.
class XmlSyntax {
public:
    /// Valid UTF-8 (shortest forms, no surrogates) of characters XML allows:
    /// tab, line feed, carriage return, U+0020 to U+D7FF, U+E000 to U+FFFD
    /// and U+10000 to U+10FFFF.
    static std::string TextFault(std::string_view text);

    /// An XML name with at most one ':', neither its first nor its last
    /// character (a prefix and a local name, or a local name alone).
    static std::string NameFault(std::string_view name);

    /// The namespaces XML itself binds to the prefixes xml and xmlns.
    static constexpr std::string_view XmlNamespaceUri = "http://www.w3.org/XML/1998/namespace";
    static constexpr std::string_view XmlnsNamespaceUri = "http://www.w3.org/2000/xmlns/";

    /// A namespace declaration of the prefix ("" for the default namespace)
    /// that XML namespaces allow: the prefix xmlns is never declared, the
    /// prefix xml only for the XML namespace and that namespace for no other
    /// prefix nor as the default, the xmlns namespace never, and a prefix
    /// never for the empty namespace name.
    static std::string DeclarationFault(std::string_view prefix, std::string_view uri);

    /// The first character reference ("&#...;" or "&#x...;") in the text of
    /// an undecoded document that stands for a character XML forbids, as
    /// written; empty when there is none. A reference too large for any
    /// character counts as forbidden.
    static std::string ForbiddenCharacterReference(std::string_view text);
};

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
