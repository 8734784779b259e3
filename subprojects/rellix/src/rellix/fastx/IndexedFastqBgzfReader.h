#pragma once

#include <memory>

#include "rellix/fastx/IndexedFastqReaderImpl.h"

namespace Nuvora {
namespace BAM {

/// Indexed FASTQ reading from a BGZF file, entering it through its ".gzi".
class IndexedFastqBgzfReader : public IndexedFastqReaderImpl {
public:
    /// Loads the ".fai", opens the file and loads the ".gzi" once it has
    /// been checked against the file's blocks (GziIndex); throws
    /// std::runtime_error when any of them fails or is damaged.
    /// With `only`, the index holds the entries of those names alone.
    explicit IndexedFastqBgzfReader(const std::string& filename,
                                    const std::vector<std::string>* only = nullptr);
    ~IndexedFastqBgzfReader() override;

    FastqRange Subsequence(const std::string& name, int32_t begin, int32_t end) override;

private:
    class ParserState;
    std::unique_ptr<ParserState> state_;
};

}  // namespace BAM
}  // namespace Nuvora
