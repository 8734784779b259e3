#pragma once

#include <string>
#include <string_view>

namespace Nuvora {
namespace BAM {
namespace internal {

/// What a dataset XML document may hold: XML 1.0 characters in UTF-8, and
/// names that XML with namespaces takes. The writer refuses to write texts
/// and names that would break these rules, naming the element; what it
/// reads, the XML gate (XmlGate) has checked.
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

    /// The namespace XML itself binds to the prefix xml.
    static constexpr std::string_view XmlNamespaceUri = "http://www.w3.org/XML/1998/namespace";
};

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
