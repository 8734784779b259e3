#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Nuvora {
namespace CLI_v2 {

/// The type of an option or positional argument. BOOL options are switches;
/// FILE and DIR hold text like STRING and differ only in the help's label.
enum class OptionValueType : int32_t {
    INT = 0,
    UINT = 1,
    FLOAT = 2,
    BOOL = 3,
    STRING = 4,
    FILE = 5,
    DIR = 6
};

/// The type names accepted in definitions, in lower case ("int", "integer",
/// "uint", "unsigned", "unsigned int", "unsigned integer", "float", "double",
/// "bool", "boolean", "string", "file", "dir").
extern const std::map<std::string, OptionValueType> OptionValueTypeNames;

/// Looks a type name up after lower-casing it (it is not trimmed). Throws
/// std::runtime_error naming the lower-cased text when it is not in the table.
OptionValueType OptionValueTypeFromString(std::string name);

}  // namespace CLI_v2
}  // namespace Nuvora
