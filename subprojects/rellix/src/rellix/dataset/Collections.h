#pragma once

#include "rellix/dataset/DataSetElement.h"

namespace Nuvora {
namespace BAM {

/// "Collections": the CollectionMetadata elements of a dataset's metadata.
/// It declares the collection metadata schema's default URI as its "xmlns",
/// whatever a dataset's own namespace table holds.
class Collections : public internal::DataSetElement {
public:
    Collections();
    explicit Collections(internal::FromInputXml tag);
};

}  // namespace BAM
}  // namespace Nuvora
