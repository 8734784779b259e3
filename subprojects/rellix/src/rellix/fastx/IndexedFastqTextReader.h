#pragma once

#include <memory>

#include "rellix/fastx/IndexedFastqReaderImpl.h"

namespace Nuvora {
namespace BAM {

/// Indexed FASTQ reading from a plain text file.
class IndexedFastqTextReader : public IndexedFastqReaderImpl {
public:
    /// Loads the ".fai" and opens the file; throws std::runtime_error when
    /// either fails.
    /// With `only`, the index holds the entries of those names alone.
    explicit IndexedFastqTextReader(const std::string& filename,
                                    const std::vector<std::string>* only = nullptr);
    ~IndexedFastqTextReader() override;

    FastqRange Subsequence(const std::string& name, int32_t begin, int32_t end) override;

private:
    class ParserState;
    std::unique_ptr<ParserState> state_;
};

}  // namespace BAM
}  // namespace Nuvora
