/*
 * Maps the type names allowed in definitions to OptionValueType. A lookup lower-cases the given
 * name with a copy of the global locale and searches the fixed table of thirteen entries, so
 * "Unsigned Int" matches but " int" with a leading space does not.
 */
#include "cli2/OptionValueType.h"

#include <locale>
#include <stdexcept>

namespace Nuvora {
namespace CLI_v2 {

const std::map<std::string, OptionValueType> OptionValueTypeNames{
    {"int", OptionValueType::INT},           {"integer", OptionValueType::INT},
    {"uint", OptionValueType::UINT},         {"unsigned", OptionValueType::UINT},
    {"unsigned int", OptionValueType::UINT}, {"unsigned integer", OptionValueType::UINT},
    {"float", OptionValueType::FLOAT},       {"double", OptionValueType::FLOAT},
    {"bool", OptionValueType::BOOL},         {"boolean", OptionValueType::BOOL},
    {"string", OptionValueType::STRING},     {"file", OptionValueType::FILE},
    {"dir", OptionValueType::DIR},
};

OptionValueType OptionValueTypeFromString(std::string name)
{
    const std::locale locale;
    // Lower-casing happens before the error is built, so the thrown text shows "colour" for the
    // input "Colour".
    for (char& c : name) c = std::tolower(c, locale);
    const auto found = OptionValueTypeNames.find(name);
    if (found == OptionValueTypeNames.end()) {
        throw std::runtime_error{
            "[kuprel] command line option ERROR: could not determine value type for \"" + name +
            "\"\n"};
    }
    return found->second;
}

}  // namespace CLI_v2
}  // namespace Nuvora
