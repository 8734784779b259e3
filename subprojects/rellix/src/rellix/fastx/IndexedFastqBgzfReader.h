#pragma once

#include <memory>

#include "rellix/fastx/BgzipUtility.h"
#include "rellix/fastx/IndexedFastqReaderImpl.h"

namespace Nuvora {
namespace BAM {

/// Indexed FASTQ reading from a BGZF file, entering it through its ".gzi".
class IndexedFastqBgzfReader : public IndexedFastqReaderImpl {
public:
    /// Loads the ".fai", then the ".gzi" once it has been checked against
    /// the file's blocks (GziIndex), and reads from `file`, the file opened
    /// by the caller (BgzipUtility::OpenForReading, which told it BGZF);
    /// throws std::runtime_error when an index is missing or damaged.
    /// With `only`, the index holds the entries of those names alone.
    IndexedFastqBgzfReader(const std::string& filename, BgzfHandle file,
                           const std::vector<std::string>* only = nullptr);
    ~IndexedFastqBgzfReader() override;

    FastqRange Subsequence(const std::string& name, int32_t begin, int32_t end) override;

private:
    class ParserState;
    std::unique_ptr<ParserState> state_;
};

}  // namespace BAM
}  // namespace Nuvora
