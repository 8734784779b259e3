/*
 * Gives the text the library reads from pugixml's view of an element or attribute. Of joins the
 * character data and CDATA an element holds before its first child element, and ValueOf gives an
 * attribute's value. Under Loading::AsWritten those values still hold references, which Resolved
 * replaces by their characters in UTF-8, through Referenced, CharacterReference and AppendUtf8.
 */
#include "rellix/xml/XmlText.h"

#include <cstdint>
#include <optional>

namespace Nuvora {
namespace BAM {
namespace {

// Picks the byte count by the code point's range: 0xE9 is under 0x800, so two bytes, 0xC0 | 3 =
// 0xC3, then 0x80 | 0x29 = 0xA9.
void AppendUtf8(const char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::optional<char32_t> CharacterReference(const std::string_view digits)
{
    // digits is what follows "&#"; only a lowercase x marks hexadecimal, so in "&#X41;" the X is
    // not a digit and nothing is returned.
    const bool hex = !digits.empty() && digits.front() == 'x';
    std::string_view number = hex ? digits.substr(1) : digits;
    if (number.empty()) return std::nullopt;
    // Leading zeros, as many as are written, count for nothing; more than
    // eight digits after them name no character.
    const size_t significant = number.find_first_not_of('0');
    // An all-zero number keeps its last zero, so "000" becomes "0" and gives value 0.
    number.remove_prefix(significant == std::string_view::npos ? number.size() - 1 : significant);
    // Eight hexadecimal digits reach at most 0xFFFFFFFF, so value cannot overflow uint32_t before
    // the range check below.
    if (number.size() > 8) return std::nullopt;
    uint32_t value = 0;
    for (const char c : number) {
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            return std::nullopt;
        value = value * (hex ? 16 : 10) + digit;
    }
    if (value > 0x10FFFF) return std::nullopt;
    return static_cast<char32_t>(value);
}

// What the reference between '&' and ';' stands for.
std::optional<char32_t> Referenced(const std::string_view name)
{
    if (name == "lt") return U'<';
    if (name == "gt") return U'>';
    if (name == "amp") return U'&';
    if (name == "apos") return U'\'';
    if (name == "quot") return U'"';
    // Any other name, declared in the document or not, yields nothing.
    if (!name.empty() && name.front() == '#') return CharacterReference(name.substr(1));
    return std::nullopt;
}

}  // namespace

std::string XmlText::Resolved(const std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    size_t position = 0;
    while (position < raw.size()) {
        // A reference that resolves is replaced and skipped past its ';'; otherwise the '&' is
        // kept as written and scanning resumes after it, so "a&b;&amp;" gives "a&b;&".
        const size_t ampersand = raw.find('&', position);
        out.append(raw.substr(position, ampersand - position));
        if (ampersand == std::string_view::npos) break;
        const size_t semicolon = raw.find(';', ampersand);
        const std::optional<char32_t> c =
            semicolon == std::string_view::npos
                ? std::nullopt
                : Referenced(raw.substr(ampersand + 1, semicolon - ampersand - 1));
        if (c) {
            AppendUtf8(*c, out);
            position = semicolon + 1;
        } else {
            out += '&';
            position = ampersand + 1;
        }
    }
    return out;
}

bool XmlText::IsWhiteSpace(const std::string_view text)
{
    return text.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

std::string XmlText::Of(const pugi::xml_node& element, const Loading loading)
{
    std::string joined;
    std::string written;  // all but the pieces of raw white space
    pugi::xml_node child = element.first_child();
    for (; child && child.type() != pugi::node_element; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata) {
            const std::string_view held = child.value();
            const bool asWritten = loading == Loading::AsWritten;
            const std::string piece = asWritten ? Resolved(held) : std::string{held};
            // A default load has dropped the pieces of raw white space already.
            if (!asWritten || !IsWhiteSpace(held)) written += piece;
            joined += piece;
        } else if (child.type() == pugi::node_cdata) {
            joined += child.value();
            written += child.value();
        }
    }
    const bool hasChildElement = static_cast<bool>(child);
    // With a child element and only white space before it, the raw white-space pieces are dropped
    // as layout; "<a> x <b/></a>" keeps " x " whole, blanks included.
    return hasChildElement && IsWhiteSpace(joined) ? written : joined;
}

std::string XmlText::ValueOf(const pugi::xml_attribute& attribute, const Loading loading)
{
    // A Default load's value is taken as pugixml holds it; an AsWritten one still holds its
    // references, so it goes through Resolved.
    return loading == Loading::Default ? std::string{attribute.value()}
                                       : Resolved(attribute.value());
}

}  // namespace BAM
}  // namespace Nuvora
