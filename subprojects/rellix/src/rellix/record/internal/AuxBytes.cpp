/*
 * Measures the encoded size of one optional field value in a raw record, from the type letter
 * onward, and raises a runtime_error naming the component and tag when the bytes end early or a
 * type letter is unknown. AuxFieldValueSize picks the size by type letter: a fixed size for scalar
 * types, a scan to the NUL for 'Z' and 'H', and a count read from the header for 'B' arrays using
 * ArrayElementSize.
 */
#include "rellix/record/internal/AuxBytes.h"

#include <stdexcept>
#include <string>

namespace Nuvora {
namespace BAM {
namespace internal {
namespace {

[[noreturn]] void ThrowUnsupported(std::string_view component, std::string_view what,
                                   uint8_t letter)
{
    throw std::runtime_error{"[rellix] " + std::string{component} + " ERROR: unsupported " +
                             std::string{what} +
                             " encountered: " + std::string(1, static_cast<char>(letter))};
}

[[noreturn]] void ThrowTruncated(std::string_view component, std::string_view name, uint8_t letter)
{
    // With an empty name the message says "tag value"; otherwise it reads, for example, "tag NM".
    const std::string which = name.empty() ? std::string{"tag value"} : "tag " + std::string{name};
    throw std::runtime_error{"[rellix] " + std::string{component} + " ERROR: " + which +
                             " of type " + std::string(1, static_cast<char>(letter)) +
                             " runs past the end of the optional fields"};
}

}  // namespace

std::size_t ArrayElementSize(uint8_t subtype)
{
    switch (subtype) {
        case 'c':
        case 'C':
            return 1;
        case 's':
        case 'S':
            return 2;
        case 'i':
        case 'I':
        case 'f':
            return 4;
        default:
            // A zero return marks an unknown subtype, which AuxFieldValueSize turns into an
            // "unsupported array-tag-type" error.
            return 0;
    }
}

std::size_t AuxFieldValueSize(std::span<const uint8_t> field, std::string_view component,
                              std::string_view name)
{
    // There is no type letter to report here, so '?' stands in the message.
    if (field.empty()) ThrowTruncated(component, name, '?');
    const uint8_t type = field[0];
    std::size_t size = 0;
    switch (type) {
        case 'A':
        case 'a':
        case 'c':
        case 'C':
            // Each fixed size counts the type letter plus the value's bytes: 'i' is 1 + 4 = 5.
            size = 2;
            break;
        case 's':
        case 'S':
            size = 3;
            break;
        case 'i':
        case 'I':
        case 'f':
            size = 5;
            break;
        case 'Z':
        case 'H': {
            // The search starts after the type letter and is bounded by the span, so an
            // unterminated string throws instead of reading on.
            const void* nul = std::memchr(field.data() + 1, 0, field.size() - 1);
            if (nul == nullptr) ThrowTruncated(component, name, type);
            // The size includes the letter and the NUL: for Z a b NUL the NUL is at index 3, so
            // the size is 4.
            size = static_cast<const uint8_t*>(nul) - field.data() + 1;
            break;
        }
        case 'B': {
            if (field.size() < 2) ThrowTruncated(component, name, type);
            const std::size_t elementSize = ArrayElementSize(field[1]);
            if (elementSize == 0) ThrowUnsupported(component, "array-tag-type", field[1]);
            // An array header takes 6 bytes: the type letter, the subtype and a 4-byte count.
            if (field.size() < 6) ThrowTruncated(component, name, type);
            const uint64_t count = ReadLittleEndian<uint32_t>(field.data() + 2);
            // 64-bit arithmetic: a count near 2^32 times 4 cannot wrap.
            if (count * elementSize > field.size() - 6) ThrowTruncated(component, name, type);
            // For example, subtype 'S' with count 2 gives 6 + 2 * 2 = 10.
            size = 6 + count * elementSize;
            break;
        }
        default:
            ThrowUnsupported(component, "tag-type", type);
    }
    // This catches fixed-size values cut short, such as an 'i' with only 3 bytes left.
    if (size > field.size()) ThrowTruncated(component, name, type);
    return size;
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
