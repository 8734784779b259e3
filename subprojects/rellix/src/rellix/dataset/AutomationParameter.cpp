/*
 * AutomationParameter constructors: empty, read from XML with the label taken from input, or built
 * from name, data type and text value.
 */
#include "rellix/dataset/AutomationParameter.h"

namespace Nuvora {
namespace BAM {

AutomationParameter::AutomationParameter()
    : DataSetElement{"AutomationParameter", SchemaNamespace::BASE_DATA_MODEL}
{
}

AutomationParameter::AutomationParameter(internal::FromInputXml tag)
    : DataSetElement{"", tag, SchemaNamespace::BASE_DATA_MODEL}
{
}

AutomationParameter::AutomationParameter(const std::string& name, const std::string& valueDataType,
                                         const std::string& value)
    : AutomationParameter{}
{
    // Delegating first creates the labeled element in the base data model namespace; the chained
    // setters then fill in the three attributes.
    Name(name).ValueDataType(valueDataType).SimpleValue(value);
}

}  // namespace BAM
}  // namespace Nuvora
