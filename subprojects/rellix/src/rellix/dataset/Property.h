/*
 * A filter condition whose whole state is three attributes, Name, Value and Operator. Both
 * constructors set all three through the private Set, and each named setter writes one attribute
 * and returns the property for chaining.
 */
#pragma once

#include <string>

#include "rellix/dataset/DataSetElement.h"

namespace Nuvora {
namespace BAM {

/// "Property": one condition of a filter, such as rname = chr1.
class Property : public internal::DataSetElement {
public:
    Property(const std::string& name, const std::string& value, const std::string& op)
        : DataSetElement{"Property", SchemaNamespace::BASE_DATA_MODEL}
    {
        Set(name, value, op);
    }
    Property(const std::string& name, const std::string& value, const std::string& op,
             internal::FromInputXml tag)
        : DataSetElement{"", tag, SchemaNamespace::BASE_DATA_MODEL}
    {
        Set(name, value, op);
    }

    const std::string& Name() const { return Attribute("Name"); }
    std::string& Name() { return Attribute("Name"); }
    Property& Name(const std::string& value) { return Set("Name", value); }

    const std::string& Value() const { return Attribute("Value"); }
    std::string& Value() { return Attribute("Value"); }
    Property& Value(const std::string& value) { return Set("Value", value); }

    const std::string& Operator() const { return Attribute("Operator"); }
    std::string& Operator() { return Attribute("Operator"); }
    Property& Operator(const std::string& value) { return Set("Operator", value); }

private:
    // Goes through the public setters, so construction and later edits write attributes the same
    // way; the two-argument overload below is told apart only by its argument count.
    void Set(const std::string& name, const std::string& value, const std::string& op)
    {
        Name(name);
        Value(value);
        Operator(op);
    }
    Property& Set(const std::string& attribute, const std::string& value)
    {
        SetAttribute(attribute, value);
        return *this;
    }
};

}  // namespace BAM
}  // namespace Nuvora
