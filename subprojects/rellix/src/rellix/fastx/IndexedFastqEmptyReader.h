#pragma once

#include "rellix/fastx/IndexedFastqReaderImpl.h"

namespace Nuvora {
namespace BAM {

/// Indexed FASTQ reading from a file that holds no data (empty, or
/// compressed holding nothing): there is no record to index, so no ".fai"
/// or ".gzi" is needed or read, and the index is empty.
class IndexedFastqEmptyReader : public IndexedFastqReaderImpl {
public:
    /// `restricted`: the reader was asked for the records of some names
    /// alone (IndexedFastqReaderImpl::Restricted).
    IndexedFastqEmptyReader(const std::string& filename, bool restricted);
    ~IndexedFastqEmptyReader() override;

    /// Every name is unknown: throws the index's lookup error.
    FastqRange Subsequence(const std::string& name, int32_t begin, int32_t end) override;
};

}  // namespace BAM
}  // namespace Nuvora
