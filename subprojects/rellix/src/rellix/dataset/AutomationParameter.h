#pragma once

#include <string>

#include "rellix/dataset/DataSetElement.h"

namespace Nuvora {
namespace BAM {

/// "AutomationParameter": one named, typed setting of a run's automation, as
/// the attributes "Name", "ValueDataType" ("Int32", "Double", "Boolean" or
/// "String") and "SimpleValue" (the value as text).
class AutomationParameter : public internal::DataSetElement {
public:
    AutomationParameter();
    explicit AutomationParameter(internal::FromInputXml tag);
    AutomationParameter(const std::string& name, const std::string& valueDataType,
                        const std::string& value);

    const std::string& Name() const { return Attribute("Name"); }
    std::string& Name() { return Attribute("Name"); }
    AutomationParameter& Name(const std::string& value) { return Set("Name", value); }

    const std::string& ValueDataType() const { return Attribute("ValueDataType"); }
    std::string& ValueDataType() { return Attribute("ValueDataType"); }
    AutomationParameter& ValueDataType(const std::string& value)
    {
        return Set("ValueDataType", value);
    }

    const std::string& SimpleValue() const { return Attribute("SimpleValue"); }
    std::string& SimpleValue() { return Attribute("SimpleValue"); }
    AutomationParameter& SimpleValue(const std::string& value) { return Set("SimpleValue", value); }

private:
    AutomationParameter& Set(const std::string& name, const std::string& value)
    {
        SetAttribute(name, value);
        return *this;
    }
};

}  // namespace BAM
}  // namespace Nuvora
