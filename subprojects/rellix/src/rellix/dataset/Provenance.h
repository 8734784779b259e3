/*
 * Records who and what made a dataset: CreatedBy is an attribute, the three ids are texts of child
 * elements, and ParentTool is a child element. Every setter returns the provenance for chaining,
 * and the three id setters share the private Text, which calls SetChildText.
 */
#pragma once

#include <string>

#include "rellix/dataset/DataSetElement.h"
#include "rellix/dataset/ParentTool.h"

namespace Nuvora {
namespace BAM {

/// "Provenance": who and what made a dataset.
class Provenance : public internal::DataSetElement {
public:
    Provenance() : DataSetElement{"Provenance", SchemaNamespace::DATASETS} {}
    explicit Provenance(internal::FromInputXml tag)
        : DataSetElement{"", tag, SchemaNamespace::DATASETS}
    {
    }

    const std::string& CreatedBy() const { return Attribute("CreatedBy"); }
    std::string& CreatedBy() { return Attribute("CreatedBy"); }
    Provenance& CreatedBy(const std::string& value)
    {
        SetAttribute("CreatedBy", value);
        return *this;
    }

    const std::string& CommonServicesInstanceId() const
    {
        return ChildText("CommonServicesInstanceId");
    }
    std::string& CommonServicesInstanceId() { return ChildText("CommonServicesInstanceId"); }
    Provenance& CommonServicesInstanceId(const std::string& value)
    {
        return Text("CommonServicesInstanceId", value);
    }

    const std::string& CreatorUserId() const { return ChildText("CreatorUserId"); }
    std::string& CreatorUserId() { return ChildText("CreatorUserId"); }
    Provenance& CreatorUserId(const std::string& value) { return Text("CreatorUserId", value); }

    const std::string& ParentJobId() const { return ChildText("ParentJobId"); }
    std::string& ParentJobId() { return ChildText("ParentJobId"); }
    Provenance& ParentJobId(const std::string& value) { return Text("ParentJobId", value); }

    // BAM:: qualifies the type because, inside Provenance, the member functions named ParentTool
    // hide the class name.
    const BAM::ParentTool& ParentTool() const
    {
        // The const reader goes through ChildOrEmpty and the mutable one through ChildByLabel; the
        // setter below replaces the child through SetChild.
        return ChildOrEmpty<BAM::ParentTool>("ParentTool");
    }
    BAM::ParentTool& ParentTool() { return ChildByLabel<BAM::ParentTool>("ParentTool"); }
    Provenance& ParentTool(const BAM::ParentTool& tool)
    {
        SetChild("ParentTool", tool);
        return *this;
    }

private:
    // Declaring Text here hides the base class's Text overloads for any name looked up in
    // Provenance.
    Provenance& Text(const std::string& label, const std::string& value)
    {
        SetChildText(label, value);
        return *this;
    }
};

}  // namespace BAM
}  // namespace Nuvora
