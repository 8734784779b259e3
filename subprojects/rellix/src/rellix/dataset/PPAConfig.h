#pragma once

#include <string>

#include "rellix/dataset/DataSetElement.h"

namespace Nuvora {
namespace BAM {

/// "PPAConfig": a configuration of a collection's run, held as the element's
/// text.
class PPAConfig : public internal::DataSetElement {
public:
    PPAConfig() : DataSetElement{"PPAConfig", SchemaNamespace::COLLECTION_METADATA} {}
    explicit PPAConfig(internal::FromInputXml tag)
        : DataSetElement{"", tag, SchemaNamespace::COLLECTION_METADATA}
    {
    }

    const std::string& ConfigText() const { return Text(); }
    std::string& ConfigText() { return Text(); }
    PPAConfig& ConfigText(const std::string& text)
    {
        Text() = text;
        return *this;
    }
};

}  // namespace BAM
}  // namespace Nuvora
