#pragma once

#include <string>

#include "rellix/dataset/DataSetElement.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// The kits of a collection's run, identified by their "PartNumber"
/// attribute. Kit is the concrete class, which the setter returns.
template <typename Kit>
class PartNumberedKit : public DataSetElement {
public:
    /// Whether the attribute exists, whatever its value.
    bool HasPartNumber() const { return Attributes().count("PartNumber") != 0; }
    const std::string& PartNumber() const { return Attribute("PartNumber"); }
    std::string& PartNumber() { return Attribute("PartNumber"); }
    Kit& PartNumber(const std::string& partNumber)
    {
        SetAttribute("PartNumber", partNumber);
        return static_cast<Kit&>(*this);
    }

protected:
    explicit PartNumberedKit(const std::string& label)
        : DataSetElement{label, SchemaNamespace::COLLECTION_METADATA}
    {
    }
    explicit PartNumberedKit(FromInputXml tag)
        : DataSetElement{"", tag, SchemaNamespace::COLLECTION_METADATA}
    {
    }
};

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
