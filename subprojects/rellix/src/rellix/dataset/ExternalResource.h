#pragma once

#include <string>

#include "rellix/dataset/IndexedDataType.h"

namespace Nuvora {
namespace BAM {

class ExternalResources;

/// "ExternalResource": one data file of a dataset ("ResourceId" is its name,
/// relative names being relative to the dataset's path), with its index
/// files and resources nested below it.
class ExternalResource : public internal::IndexedDataType {
public:
    ExternalResource(const std::string& metaType, const std::string& filename);
    /// The type name is not stored: the document supplies the attributes.
    ExternalResource(const std::string& metaType, const std::string& filename,
                     internal::FromInputXml tag);

    /// The nested resources; the read form answers an absent list with an
    /// empty one, the mutable form appends one at the end.
    const BAM::ExternalResources& ExternalResources() const;
    BAM::ExternalResources& ExternalResources();
    ExternalResource& ExternalResources(const BAM::ExternalResources& resources);
};

}  // namespace BAM
}  // namespace Nuvora
