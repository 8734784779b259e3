/*
 * Implements the strict reads and the printing of OptionValue. Each read accepts only its own
 * kind, or the signed or unsigned integer family, and hands every other kind to CannotConvert, so
 * a bool is never read as a number and a double never as an integer. The integer reads and the
 * printer visit the variant base with one generic lambda, and `if constexpr` picks the branch for
 * each kind at compile time.
 */
#include "cli2/OptionValue.h"

#include <ostream>
#include <stdexcept>
#include <type_traits>

namespace Nuvora {
namespace CLI_v2 {
namespace {

// Every failed read ends here. The message is the fixed prefix plus the target name, e.g.
// "...cannot convert value to integer", with no trailing newline.
[[noreturn]] void CannotConvert(const char* target)
{
    throw std::runtime_error{std::string{"[kuprel] command line option ERROR: cannot convert "
                                         "value to "} +
                             target};
}

template <typename T>
constexpr bool IsSignedInteger = std::is_integral_v<T>&& std::is_signed_v<T>;

// The standard traits count bool as an unsigned integral type, so it is excluded here; without
// that, OptionValueToUInt would accept true as 1.
template <typename T>
constexpr bool IsUnsignedInteger =
    std::is_integral_v<T>&& std::is_unsigned_v<T> && !std::is_same_v<T, bool>;

}  // namespace

bool OptionValueToBool(const OptionValue& value)
{
    if (const auto* b = std::get_if<bool>(&value)) return *b;
    CannotConvert("bool");
}

double OptionValueToDouble(const OptionValue& value)
{
    if (const auto* d = std::get_if<double>(&value)) return *d;
    CannotConvert("double");
}

int64_t OptionValueToInt(const OptionValue& value)
{
    // Each signed kind widens implicitly to int64_t, so an int8_t of -1 comes back as -1. The
    // unsigned kinds, double, bool and string all reach the throwing branch.
    return std::visit(
        [](const auto& v) -> int64_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (IsSignedInteger<T>) {
                return v;
            } else {
                CannotConvert("integer");
            }
        },
        static_cast<const OptionValue::Base&>(value));
}

uint64_t OptionValueToUInt(const OptionValue& value)
{
    return std::visit(
        [](const auto& v) -> uint64_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (IsUnsignedInteger<T>) {
                return v;
            } else {
                CannotConvert("unsigned integer");
            }
        },
        static_cast<const OptionValue::Base&>(value));
}

std::string OptionValueToString(const OptionValue& value)
{
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    CannotConvert("string");
}

std::ostream& operator<<(std::ostream& os, const OptionValue& value)
{
    std::visit(
        [&os](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                // Written as words so that std::noboolalpha on the stream cannot turn the value
                // into 1 or 0.
                os << (v ? "true" : "false");
            } else if constexpr (IsSignedInteger<T>) {
                // Widening before output makes int8_t print as a number (65 prints "65", not a
                // character); uint8_t does the same through uint64_t.
                os << static_cast<int64_t>(v);
            } else if constexpr (IsUnsignedInteger<T>) {
                os << static_cast<uint64_t>(v);
            } else {
                os << v;
            }
        },
        static_cast<const OptionValue::Base&>(value));
    return os;
}

}  // namespace CLI_v2
}  // namespace Nuvora
