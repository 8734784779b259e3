#pragma once

#include <string>

#include "rellix/dataset/BaseEntityType.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// An entity of a named type (the dataset roots, collection metadata, file
/// entries). A new one carries, besides the BaseEntityType attributes, its
/// type name as "MetaType", a "TimeStampedName" made of the type name and the
/// time, and a new random "UniqueId".
class StrictEntityType : public BaseEntityType {
public:
    /// Throws the identifier generator's std::runtime_error when the system
    /// random device cannot be used.
    StrictEntityType(const std::string& typeName, const std::string& label, SchemaNamespace ns);
    /// The type name is not used: the document supplies the attributes.
    StrictEntityType(const std::string& typeName, const std::string& label, FromInputXml tag,
                     SchemaNamespace ns);

    const std::string& MetaType() const { return Attribute("MetaType"); }
    std::string& MetaType() { return Attribute("MetaType"); }
    StrictEntityType& MetaType(const std::string& value) { return Set("MetaType", value); }

    const std::string& TimeStampedName() const { return Attribute("TimeStampedName"); }
    std::string& TimeStampedName() { return Attribute("TimeStampedName"); }
    StrictEntityType& TimeStampedName(const std::string& value)
    {
        return Set("TimeStampedName", value);
    }

    const std::string& UniqueId() const { return Attribute("UniqueId"); }
    std::string& UniqueId() { return Attribute("UniqueId"); }
    StrictEntityType& UniqueId(const std::string& value) { return Set("UniqueId", value); }

private:
    StrictEntityType& Set(const std::string& name, const std::string& value)
    {
        SetAttribute(name, value);
        return *this;
    }
};

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
