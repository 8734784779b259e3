/*
 * Reads an option's JSON definition into OptionData: its type, visible and hidden names,
 * description (a string, or an array of parts joined together), hidden flags, choices and default.
 * Choices and the default are converted according to the type, so the "type" key is read before
 * them. Any JSON or conversion error is rewrapped in one runtime_error that quotes the definition.
 * The checks for names, description and a default among the choices run after that and throw their
 * own errors.
 */
#include "cli2/Option.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Nuvora {
namespace CLI_v2 {
namespace {

using Json = nlohmann::json;

const char* const kOptionError = "[kuprel] command line option ERROR: ";

// JSON numbers for integer options are range-checked through int64; a
// fraction is cut off toward zero.
int64_t JsonToInt64(const Json& value)
{
    // Example: 1e19 as a float is out of range, 2.7 gives 2, -2.7 gives -2, and unsigned 2^63
    // fails the check against the int64 maximum.
    bool inRange = true;
    int64_t result = 0;
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        inRange = u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        result = static_cast<int64_t>(u);
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        // 2^63 is exact as a double; every double below it fits once truncated.
        inRange = d >= -9223372036854775808.0 && d < 9223372036854775808.0;
        if (inRange) result = static_cast<int64_t>(d);
    } else {
        // Signed integers land here, and get<int64_t> takes them as they are.
        result = value.get<int64_t>();  // a JSON type error for anything but a number
    }
    if (!inRange) {
        throw std::out_of_range{std::string{kOptionError} + "number " + value.dump() +
                                " is out of range for an integer option"};
    }
    return result;
}

OptionValue OptionValueFromJson(const Json& value, OptionValueType type)
{
    switch (type) {
        case OptionValueType::INT:
            return JsonToInt64(value);
        case OptionValueType::UINT:
            // Negative numbers wrap modulo 2^64.
            return static_cast<uint64_t>(JsonToInt64(value));
        case OptionValueType::FLOAT:
            return value.get<double>();
        case OptionValueType::BOOL:
            return value.get<bool>();
        case OptionValueType::STRING:
        case OptionValueType::FILE:
        case OptionValueType::DIR:
            return value.get<std::string>();
    }
    // This is reached only when type holds a value outside the listed cases.
    throw std::invalid_argument{std::string{kOptionError} + "unknown or unreachable option type"};
}

bool HasKey(const Json& document, const char* key)
{
    return document.is_object() && document.contains(key);
}

// A single string counts as a list of one: iterating a JSON string yields it.
void AppendStrings(const Json& value, std::vector<std::string>& out)
{
    // An array with a non-string element raises a JSON type error, which the caller later rewraps.
    for (const auto& element : value) out.push_back(element.get<std::string>());
}

// The default as a plain stream writes it (bools as 1 or 0).
std::string StreamText(const OptionValue& value)
{
    std::ostringstream out;
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Without this cast, these types would print as characters instead of numbers.
            if constexpr (std::is_same_v<T, int8_t> || std::is_same_v<T, uint8_t>) {
                out << static_cast<int>(v);
            } else {
                out << v;
            }
        },
        static_cast<const OptionValue::Base&>(value));
    return out.str();
}

std::optional<OptionValue> ImplicitDefault(OptionValueType type)
{
    switch (type) {
        case OptionValueType::BOOL:
            return OptionValue{false};
        case OptionValueType::STRING:
        case OptionValueType::FILE:
        case OptionValueType::DIR:
            // Text, file and directory types default to an empty string; numeric types get no
            // implicit default.
            return OptionValue{std::string{}};
        default:
            return std::nullopt;
    }
}

}  // namespace

MissingOptionFieldException::MissingOptionFieldException(const std::string& field,
                                                         const std::string& definition)
    : std::runtime_error{std::string{kOptionError} + "required field: \"" + field +
                         "\" is missing or empty in option definition:\n" + definition + "\n"}
{
}

namespace internal {

OptionData::OptionData(const Option& option)
{
    const std::string& text = option.Text();
    try {
        const Json document = Json::parse(text);
        if (HasKey(document, "type")) {
            // This is read first because the choices and default below are converted by this type;
            // without the key, type keeps its initial value.
            type = OptionValueTypeFromString(document.at("type").get<std::string>());
        }
        if (HasKey(document, "names")) AppendStrings(document.at("names"), names);
        if (HasKey(document, "names.hidden")) {
            AppendStrings(document.at("names.hidden"), hiddenNames);
        }
        if (HasKey(document, "description")) {
            const Json& value = document.at("description");
            if (value.is_array()) {
                // The parts are joined with nothing between them, so any spacing must be inside
                // the parts.
                for (const auto& part : value) description += part.get<std::string>();
            } else {
                description = value.get<std::string>();
            }
        }
        if (HasKey(document, "hidden")) hidden = document.at("hidden").get<bool>();
        if (HasKey(document, "choices")) {
            for (const auto& choice : document.at("choices")) {
                choices.push_back(OptionValueFromJson(choice, type));
            }
        }
        if (HasKey(document, "choices.hidden")) {
            choicesHidden = document.at("choices.hidden").get<bool>();
        }

        // A default set on the Option object comes first, then the definition's "default", then
        // the implicit default.
        if (option.DefaultValue()) {
            defaultValue = option.DefaultValue();
        } else if (HasKey(document, "default")) {
            defaultValue = OptionValueFromJson(document.at("default"), type);
        } else {
            defaultValue = ImplicitDefault(type);
        }
    } catch (const std::exception& e) {
        throw std::runtime_error{std::string{kOptionError} + "cannot parse option definition:\n" +
                                 text + "\n" + "because of JSON error: " + e.what() + "\n"};
    }

    // This is thrown outside the try, so its own type reaches the caller; a document that is not
    // an object, such as [1], has no keys and fails here.
    if (names.empty()) throw MissingOptionFieldException{"names", text};
    if (description.empty()) throw MissingOptionFieldException{"description", text};
    // The implicit default is checked too: a STRING option with choices ["a","b"] and no default
    // gets "" and is refused.
    if (!choices.empty() && defaultValue &&
        std::find(choices.begin(), choices.end(), *defaultValue) == choices.end()) {
        throw std::runtime_error{std::string{kOptionError} + "default value: \"" +
                                 StreamText(*defaultValue) +
                                 "\" is not among valid choices for option: " + names.front()};
    }
}

std::vector<OptionData> ToOptionData(const std::vector<Option>& options)
{
    std::vector<OptionData> result;
    result.reserve(options.size());
    // The first failing definition throws before anything is returned, so the caller gets either
    // all options or none.
    for (const auto& option : options) result.emplace_back(option);
    return result;
}

std::vector<std::string> OptionNames(const Option& option)
{
    // Unlike the constructor, this lets JSON errors pass through unwrapped and requires no field;
    // a definition without names gives an empty list.
    const Json document = Json::parse(option.Text());
    std::vector<std::string> names;
    if (HasKey(document, "names")) AppendStrings(document.at("names"), names);
    return names;
}

}  // namespace internal
}  // namespace CLI_v2
}  // namespace Nuvora
