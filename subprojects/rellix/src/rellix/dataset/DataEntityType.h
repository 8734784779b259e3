/*
 * Describes an entity element that carries a value, built on BaseEntityType: five named attributes
 * go through the base's attribute store, and two values are kept as the text of child elements.
 * Getters return references into that storage, so writing through a mutable one changes the
 * element directly. Setters return the element so calls can be chained. The class declares no
 * fields, so all of its state lives in the base element.
 */
#pragma once

#include <string>

#include "rellix/dataset/BaseEntityType.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// An entity that carries a value: its type and text as attributes, and its
/// encoded form and checksum as child texts. Built like a BaseEntityType.
class DataEntityType : public BaseEntityType {
public:
    // The label and namespace go straight to BaseEntityType; the second form also passes the
    // input-XML tag.
    DataEntityType(const std::string& label, SchemaNamespace ns) : BaseEntityType{label, ns} {}
    DataEntityType(const std::string& label, FromInputXml tag, SchemaNamespace ns)
        : BaseEntityType{label, tag, ns}
    {
    }

    // Each accessor trio shares one literal name, here "MetaType", so the getters and the setter
    // address the same attribute; changing one literal alone would split them.
    const std::string& MetaType() const { return Attribute("MetaType"); }
    std::string& MetaType() { return Attribute("MetaType"); }
    DataEntityType& MetaType(const std::string& value) { return Set("MetaType", value); }

    const std::string& SimpleValue() const { return Attribute("SimpleValue"); }
    std::string& SimpleValue() { return Attribute("SimpleValue"); }
    DataEntityType& SimpleValue(const std::string& value) { return Set("SimpleValue", value); }

    const std::string& TimeStampedName() const { return Attribute("TimeStampedName"); }
    std::string& TimeStampedName() { return Attribute("TimeStampedName"); }
    DataEntityType& TimeStampedName(const std::string& value)
    {
        return Set("TimeStampedName", value);
    }

    const std::string& UniqueId() const { return Attribute("UniqueId"); }
    std::string& UniqueId() { return Attribute("UniqueId"); }
    DataEntityType& UniqueId(const std::string& value) { return Set("UniqueId", value); }

    const std::string& ValueDataType() const { return Attribute("ValueDataType"); }
    std::string& ValueDataType() { return Attribute("ValueDataType"); }
    DataEntityType& ValueDataType(const std::string& value) { return Set("ValueDataType", value); }

    // Child texts; the mutable forms and setters append a plain child when
    // absent.

    const std::string& EncodedValue() const { return ChildText("EncodedValue"); }
    std::string& EncodedValue() { return ChildText("EncodedValue"); }
    DataEntityType& EncodedValue(const std::string& value)
    {
        SetChildText("EncodedValue", value);
        return *this;
    }

    const std::string& Checksum() const { return ChildText("Checksum"); }
    std::string& Checksum() { return ChildText("Checksum"); }
    DataEntityType& Checksum(const std::string& value)
    {
        SetChildText("Checksum", value);
        return *this;
    }

private:
    // Shared by the five attribute setters. It returns this entity rather than the base, so
    // chained calls can still reach the DataEntityType setters.
    DataEntityType& Set(const std::string& name, const std::string& value)
    {
        SetAttribute(name, value);
        return *this;
    }
};

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
