#pragma once

#include "rellix/dataset/DataSetElement.h"

namespace Nuvora {
namespace BAM {

/// "ExtensionElement": one entry of an "Extensions" list, with whatever the
/// document gives it.
class ExtensionElement : public internal::DataSetElement {
public:
    ExtensionElement() : DataSetElement{"ExtensionElement", SchemaNamespace::BASE_DATA_MODEL} {}
    explicit ExtensionElement(internal::FromInputXml tag)
        : DataSetElement{"", tag, SchemaNamespace::BASE_DATA_MODEL}
    {
    }
};

}  // namespace BAM
}  // namespace Nuvora
