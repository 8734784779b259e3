#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <variant>

namespace Nuvora {
namespace CLI_v2 {

/// The value of one command-line option. The index of the alternative held
/// (its kind) is fixed:
///   0 int8, 1 int16, 2 int32, 3 int64, 4 uint8, 5 uint16, 6 uint32, 7 uint64,
///   8 double, 9 bool, 10 std::string.
/// Definitions and the parser produce only kinds 3 (INT), 7 (UINT),
/// 8 (FLOAT), 9 (BOOL) and 10 (STRING, FILE, DIR); every read accepts all.
/// Values compare equal when they hold the same kind and an equal value.
class OptionValue : public std::variant<int8_t, int16_t, int32_t, int64_t, uint8_t, uint16_t,
                                        uint32_t, uint64_t, double, bool, std::string> {
public:
    using Base = std::variant<int8_t, int16_t, int32_t, int64_t, uint8_t, uint16_t, uint32_t,
                              uint64_t, double, bool, std::string>;
    using Base::Base;
    using Base::operator=;

    OptionValue() = default;
    // Without these a text literal would not pick the string alternative.
    OptionValue(const char* text) : Base{std::string{text}} {}
};

/// Strict reads: each accepts only the kinds named and throws
/// std::runtime_error otherwise. No read converts between kinds.
bool OptionValueToBool(const OptionValue& value);           ///< kind 9
double OptionValueToDouble(const OptionValue& value);       ///< kind 8
int64_t OptionValueToInt(const OptionValue& value);         ///< kinds 0-3, sign-extended
uint64_t OptionValueToUInt(const OptionValue& value);       ///< kinds 4-7, zero-extended
std::string OptionValueToString(const OptionValue& value);  ///< kind 10

/// Integers in decimal (8-bit kinds as numbers), doubles in the stream's
/// current format, bools as "true"/"false" whatever the stream's flags,
/// strings as they are.
std::ostream& operator<<(std::ostream& os, const OptionValue& value);

}  // namespace CLI_v2
}  // namespace Nuvora
