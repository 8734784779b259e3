/*
 * Reads a positional argument's JSON definition into PositionalArgumentData. Each of "name",
 * "description", "type" and "required" is read only when the document is an object holding it. Any
 * parse or conversion error is rethrown with the definition text attached. The required-field
 * checks run after that, outside the try, so MissingPosArgFieldException reaches the caller
 * unwrapped. ToPositionalArgumentData converts a list in order, and the first throw ends the
 * conversion.
 */
#include "cli2/PositionalArgument.h"

#include <nlohmann/json.hpp>

namespace Nuvora {
namespace CLI_v2 {
namespace {

using Json = nlohmann::json;

const char* const kArgumentError = "[kuprel] command line argument ERROR: ";

// A document that is not an object, such as an array, gives false for every key; its name stays
// empty and it ends in the missing-name error.
bool HasKey(const Json& document, const char* key)
{
    return document.is_object() && document.contains(key);
}

}  // namespace

MissingPosArgFieldException::MissingPosArgFieldException(const std::string& field,
                                                         const std::string& definition)
    : std::runtime_error{std::string{kArgumentError} + "required field: \"" + field +
                         "\" is missing or empty in positional argument definition:\n" +
                         definition + "\n"}
{
}

namespace internal {

PositionalArgumentData::PositionalArgumentData(const PositionalArgument& argument)
{
    const std::string& text = argument.Text();
    // Catching std::exception also wraps an unknown type name from OptionValueTypeFromString,
    // whose message becomes the inner text.
    try {
        const Json document = Json::parse(text);
        if (HasKey(document, "name")) name = document.at("name").get<std::string>();
        if (HasKey(document, "description")) {
            description = document.at("description").get<std::string>();
        }
        if (HasKey(document, "type")) {
            type = OptionValueTypeFromString(document.at("type").get<std::string>());
        }
        if (HasKey(document, "required")) required = document.at("required").get<bool>();
    } catch (const std::exception& e) {
        throw std::runtime_error{std::string{kArgumentError} + "cannot parse definition:\n" + text +
                                 "\n" + "with JSON error: " + e.what() + "\n"};
    }

    // Checked in this order, so a definition lacking both fields reports "name".
    if (name.empty()) throw MissingPosArgFieldException{"name", text};
    if (description.empty()) throw MissingPosArgFieldException{"description", text};
}

std::vector<PositionalArgumentData> ToPositionalArgumentData(
    const std::vector<PositionalArgument>& arguments)
{
    std::vector<PositionalArgumentData> result;
    result.reserve(arguments.size());
    for (const auto& argument : arguments) result.emplace_back(argument);
    return result;
}

}  // namespace internal
}  // namespace CLI_v2
}  // namespace Nuvora
