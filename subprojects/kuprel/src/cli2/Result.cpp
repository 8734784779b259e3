/*
 * Gives Result its setters and conversions. The setters replace the value or the source and return
 * the Result, so calls can be chained. Each conversion reads the OptionValue through a strict
 * OptionValueTo* read and then narrows it with static_cast.
 */
#include "cli2/Result.h"

#include <ostream>

namespace Nuvora {
namespace CLI_v2 {

Result& Result::Value(OptionValue value)
{
    value_ = std::move(value);
    return *this;
}

Result& Result::Source(ResultSource source)
{
    source_ = source;
    return *this;
}

// Float goes through the double read, so a value of another kind throws with "double" in the
// message.
Result::operator float() const
{
    return static_cast<float>(OptionValueToDouble(value_));
}
Result::operator double() const
{
    return OptionValueToDouble(value_);
}
Result::operator bool() const
{
    return OptionValueToBool(value_);
}
Result::operator std::string() const
{
    return OptionValueToString(value_);
}
// Narrowing keeps the low bits: 300 read as int64_t becomes 44 as int8_t (300 - 256).
Result::operator int8_t() const
{
    return static_cast<int8_t>(OptionValueToInt(value_));
}
Result::operator int16_t() const
{
    return static_cast<int16_t>(OptionValueToInt(value_));
}
Result::operator int32_t() const
{
    return static_cast<int32_t>(OptionValueToInt(value_));
}
Result::operator int64_t() const
{
    return OptionValueToInt(value_);
}
Result::operator uint8_t() const
{
    return static_cast<uint8_t>(OptionValueToUInt(value_));
}
Result::operator uint16_t() const
{
    return static_cast<uint16_t>(OptionValueToUInt(value_));
}
Result::operator uint32_t() const
{
    return static_cast<uint32_t>(OptionValueToUInt(value_));
}
Result::operator uint64_t() const
{
    return OptionValueToUInt(value_);
}

std::ostream& operator<<(std::ostream& os, const Result& result)
{
    return os << result.Value();
}

}  // namespace CLI_v2
}  // namespace Nuvora
