#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "cli2/OptionValue.h"

namespace Nuvora {
namespace CLI_v2 {

/// Where a result's value came from.
enum class ResultSource : int32_t { DEFAULT = 0, USER = 1 };

/// One parsed option: its value and where the value came from. Converts to
/// the types a tool asks for through the strict reads of OptionValue; a
/// value of another kind throws std::runtime_error. Integers keep their low
/// bits when narrowed (no range check).
///
///   const uint32_t minReads = results[kMinReads];
///   const std::string prefix = results[kPrefix];
class Result {
public:
    Result(OptionValue value, ResultSource source) : value_{std::move(value)}, source_{source} {}

    const OptionValue& Value() const { return value_; }
    Result& Value(OptionValue value);
    /// The kind index of the value, 0 to 10.
    size_t ValueKind() const { return value_.index(); }

    bool IsUserProvided() const { return source_ == ResultSource::USER; }
    bool IsDefault() const { return source_ == ResultSource::DEFAULT; }
    ResultSource Source() const { return source_; }
    Result& Source(ResultSource source);

    operator float() const;
    operator double() const;
    operator bool() const;
    operator std::string() const;
    operator int8_t() const;
    operator int16_t() const;
    operator int32_t() const;
    operator int64_t() const;
    operator uint8_t() const;
    operator uint16_t() const;
    operator uint32_t() const;
    operator uint64_t() const;

private:
    OptionValue value_;
    ResultSource source_;
};

/// Writes the result's value as an OptionValue is written.
std::ostream& operator<<(std::ostream& os, const Result& result);

}  // namespace CLI_v2
}  // namespace Nuvora
