#include "rellix/fastx/IndexedFastqEmptyReader.h"

namespace Nuvora {
namespace BAM {

IndexedFastqEmptyReader::IndexedFastqEmptyReader(const std::string& filename, bool restricted)
    : IndexedFastqReaderImpl{filename, restricted}
{
}

IndexedFastqEmptyReader::~IndexedFastqEmptyReader() = default;

FastqRange IndexedFastqEmptyReader::Subsequence(const std::string& name, int32_t, int32_t)
{
    // The index is empty: every name gets the error of an unknown one.
    static_cast<void>(index_.Entry(name));
    return {};
}

}  // namespace BAM
}  // namespace Nuvora
