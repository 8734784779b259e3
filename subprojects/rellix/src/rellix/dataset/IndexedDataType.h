#pragma once

#include <string>

#include "rellix/dataset/FileIndices.h"
#include "rellix/dataset/InputOutputDataType.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// A file entity with index files of its own, in its "FileIndices" child.
class IndexedDataType : public InputOutputDataType {
public:
    using InputOutputDataType::InputOutputDataType;

    /// The "FileIndices" child; the read form answers an absent one with an
    /// empty FileIndices, the mutable form appends one at the end.
    const BAM::FileIndices& FileIndices() const
    {
        return ChildOrEmpty<BAM::FileIndices>("FileIndices");
    }
    BAM::FileIndices& FileIndices() { return ChildByLabel<BAM::FileIndices>("FileIndices"); }
    IndexedDataType& FileIndices(const BAM::FileIndices& indices)
    {
        SetChild("FileIndices", indices);
        return *this;
    }
};

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
