#pragma once

#include <string>

#include "rellix/dataset/DataSetElement.h"
#include "rellix/dataset/Extensions.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// The common attributes of the elements that stand for entities, and their
/// "Extensions" child. A new entity carries its creation time ("CreatedAt",
/// UTC) and the format version "3.0.1"; one read from XML carries what the
/// document gives it.
///
/// Every attribute has a read form (EmptyText() when absent, adds nothing),
/// a mutable form (adds it empty when absent) and a setter that returns the
/// element for chained calls.
class BaseEntityType : public DataSetElement {
public:
    BaseEntityType(const std::string& label, SchemaNamespace ns);
    BaseEntityType(const std::string& label, FromInputXml tag, SchemaNamespace ns);

    const std::string& CreatedAt() const { return Attribute("CreatedAt"); }
    std::string& CreatedAt() { return Attribute("CreatedAt"); }
    BaseEntityType& CreatedAt(const std::string& value) { return Set("CreatedAt", value); }

    const std::string& Description() const { return Attribute("Description"); }
    std::string& Description() { return Attribute("Description"); }
    BaseEntityType& Description(const std::string& value) { return Set("Description", value); }

    const std::string& Format() const { return Attribute("Format"); }
    std::string& Format() { return Attribute("Format"); }
    BaseEntityType& Format(const std::string& value) { return Set("Format", value); }

    const std::string& ModifiedAt() const { return Attribute("ModifiedAt"); }
    std::string& ModifiedAt() { return Attribute("ModifiedAt"); }
    BaseEntityType& ModifiedAt(const std::string& value) { return Set("ModifiedAt", value); }

    const std::string& Name() const { return Attribute("Name"); }
    std::string& Name() { return Attribute("Name"); }
    BaseEntityType& Name(const std::string& value) { return Set("Name", value); }

    const std::string& ResourceId() const { return Attribute("ResourceId"); }
    std::string& ResourceId() { return Attribute("ResourceId"); }
    BaseEntityType& ResourceId(const std::string& value) { return Set("ResourceId", value); }

    const std::string& Tags() const { return Attribute("Tags"); }
    std::string& Tags() { return Attribute("Tags"); }
    BaseEntityType& Tags(const std::string& value) { return Set("Tags", value); }

    const std::string& Version() const { return Attribute("Version"); }
    std::string& Version() { return Attribute("Version"); }
    BaseEntityType& Version(const std::string& value) { return Set("Version", value); }

    /// The "Extensions" child; the read form answers an absent one with an
    /// empty Extensions, the mutable form appends one at the end.
    const BAM::Extensions& Extensions() const
    {
        return ChildOrEmpty<BAM::Extensions>("Extensions");
    }
    BAM::Extensions& Extensions() { return ChildByLabel<BAM::Extensions>("Extensions"); }
    BaseEntityType& Extensions(const BAM::Extensions& extensions)
    {
        SetChild("Extensions", extensions);
        return *this;
    }

private:
    BaseEntityType& Set(const std::string& name, const std::string& value)
    {
        SetAttribute(name, value);
        return *this;
    }
};

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
