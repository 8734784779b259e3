/*
 * Looks up, sets and converts named automation settings kept as AutomationParameter children.
 * Lookups scan the children in order, and the first child whose "Name" matches decides. Typed
 * getters parse the stored text, and typed setters write both the data type and the value.
 */
#include "rellix/dataset/AutomationParameters.h"

#include <stdexcept>
#include <utility>

#include <boost/algorithm/string/predicate.hpp>

namespace Nuvora {
namespace BAM {

AutomationParameters::AutomationParameters()
    : DataSetElement{"AutomationParameters", SchemaNamespace::BASE_DATA_MODEL}
{
}

AutomationParameters::AutomationParameters(internal::FromInputXml tag)
    : DataSetElement{"", tag, SchemaNamespace::BASE_DATA_MODEL}
{
}

bool AutomationParameters::HasParameter(const std::string& name) const
{
    for (const auto& child : Children()) {
        // std::as_const picks the const overload of Attribute. Null children are skipped.
        if (child && std::as_const(*child).Attribute("Name") == name) return true;
    }
    return false;
}

std::string AutomationParameters::Parameter(const std::string& name) const
{
    for (const auto& child : Children()) {
        const internal::DataSetElement* parameter = child.get();
        if (parameter && parameter->Attribute("Name") == name) {
            return parameter->Attribute("SimpleValue");
        }
    }
    // An absent name throws here, so every typed getter below throws for it too.
    throw std::runtime_error{"[rellix] automation parameters ERROR: missing parameter: " + name};
}

AutomationParameters& AutomationParameters::SetParameter(const std::string& name,
                                                         const std::string& valueDataType,
                                                         const std::string& value)
{
    for (const auto& child : Children()) {
        // An existing parameter is updated in place, type included, so a name never gets a second
        // child through this method.
        if (child && child->Attribute("Name") == name) {
            child->SetAttribute("ValueDataType", valueDataType);
            child->SetAttribute("SimpleValue", value);
            return *this;
        }
    }
    AddChild(AutomationParameter{name, valueDataType, value});
    return *this;
}

int32_t AutomationParameters::IntValue(const std::string& name) const
{
    // std::stoi reads a leading integer, so "12abc" gives 12. Text without one throws
    // std::invalid_argument.
    return std::stoi(Parameter(name));
}

double AutomationParameters::DoubleValue(const std::string& name) const
{
    return std::stod(Parameter(name));
}

bool AutomationParameters::BoolValue(const std::string& name) const
{
    // The comparison ignores case, so "TRUE" is true. Any other text, such as "1", is false.
    return boost::algorithm::iequals(Parameter(name), "True");
}

AutomationParameters& AutomationParameters::SetInt(const std::string& name, const int32_t value)
{
    return SetParameter(name, "Int32", std::to_string(value));
}

AutomationParameters& AutomationParameters::SetDouble(const std::string& name, const double value)
{
    // std::to_string keeps six decimals: 0.1234567 becomes "0.123457", and 1e-7 becomes
    // "0.000000".
    return SetParameter(name, "Double", std::to_string(value));  // as "%f"
}

AutomationParameters& AutomationParameters::SetBool(const std::string& name, const bool value)
{
    return SetParameter(name, "Boolean", value ? "True" : "False");
}

AutomationParameters& AutomationParameters::SetString(const std::string& name,
                                                      const std::string& value)
{
    return SetParameter(name, "String", value);
}

}  // namespace BAM
}  // namespace Nuvora
