/*
 * Checks, for the writer, that texts are valid UTF-8 holding only characters XML 1.0 allows, and
 * that names are XML names with at most one inner colon. Each check answers the first fault in
 * words, or an empty string when there is none. Both walk the bytes with NextCodePoint, which
 * decodes one shortest-form sequence at a time, then classify each code point with the range
 * predicates. Faults give either the byte offset where bad UTF-8 starts or the offending code
 * point written as U+XXXX.
 */
#include "rellix/dataset/XmlSyntax.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace Nuvora {
namespace BAM {
namespace internal {
namespace {

// Decodes the UTF-8 sequence at the position and moves past it; nothing
// for a byte that does not begin a valid, shortest sequence.
std::optional<char32_t> NextCodePoint(const std::string_view text, size_t& position)
{
    const auto byte = [&](const size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t first = byte(position);
    // Bytes 0x80 to 0xBF, and 0xF8 upward, match none of the lead patterns below, so they fall to
    // the else branch and are refused.
    if (first < 0x80) {
        ++position;
        return first;
    }
    size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    // The lead byte's free bits start the value. least is the smallest code point that needs this
    // length, which lets overlong forms be refused. For example, C0 80 decodes to 0, which is
    // under 0x80.
    if ((first & 0xE0) == 0xC0) {
        length = 2;
        value = first & 0x1F;
        least = 0x80;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        value = first & 0x0F;
        least = 0x800;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        value = first & 0x07;
        least = 0x10000;
    } else {
        return std::nullopt;
    }
    // Refuses a sequence cut off by the end of the text. position is below size, so the
    // subtraction cannot wrap.
    if (text.size() - position < length) return std::nullopt;
    for (size_t i = 1; i < length; ++i) {
        const uint8_t next = byte(position + i);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    // For example, ED A0 80 decodes to 0xD800, a surrogate, and is refused.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    position += length;
    return value;
}

bool IsXmlChar(const char32_t c)
{
    // Leaves out control characters other than tab, line feed and carriage return, the surrogates,
    // and FFFE and FFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsNameStartChar(const char32_t c)
{
    // Digits, '-', '.' and the combining ranges are missing here; IsNameChar allows them, but only
    // after a name's first character.
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(const char32_t c)
{
    return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

std::string CodePointText(const char32_t c)
{
    // %04X pads to at least four hex digits, so 0x1 prints U+0001 and 0x10FFFF prints U+10FFFF; 16
    // bytes hold the longest.
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

std::string InvalidUtf8At(const size_t position)
{
    return "invalid UTF-8 at byte " + std::to_string(position);
}

}  // namespace

// Stops at the first fault. For bad UTF-8 the offset is where the sequence starts, not where
// decoding failed.
std::string XmlSyntax::TextFault(const std::string_view text)
{
    size_t position = 0;
    while (position < text.size()) {
        const size_t start = position;
        const std::optional<char32_t> c = NextCodePoint(text, position);
        if (!c) return InvalidUtf8At(start);
        if (!IsXmlChar(*c)) return "character " + CodePointText(*c) + " is not allowed in XML";
    }
    return {};
}

std::string XmlSyntax::NameFault(const std::string_view name)
{
    if (name.empty()) return "empty name";
    size_t position = 0;
    size_t colons = 0;
    bool startsPart = true;  // the local name after a ':' starts as a name does
    while (position < name.size()) {
        const size_t start = position;
        const std::optional<char32_t> c = NextCodePoint(name, position);
        if (!c) return InvalidUtf8At(start);
        const bool allowed = startsPart ? IsNameStartChar(*c) : IsNameChar(*c);
        if (!allowed) return "character " + CodePointText(*c) + " is not allowed in a name";
        // A ':' makes the next character a start character again, so "a:1b" fails at '1'. A second
        // colon is itself a start character, so "a::b" passes the loop and is counted.
        startsPart = *c == ':';
        if (startsPart) ++colons;
    }
    // The counts are checked only after the walk, so a character fault found earlier takes
    // precedence.
    if (colons > 1) return "more than one ':' in a name";
    // ':' is a single byte, so testing the first and last bytes is enough. ":a", "a:" and ":" all
    // fail here.
    if (colons == 1 && (name.front() == ':' || name.back() == ':'))
        return "a name with an empty prefix or local name";
    return {};
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
