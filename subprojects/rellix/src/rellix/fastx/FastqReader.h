#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rellix/fastx/FastqSequence.h"
#include "rellix/fastx/internal/QueryBase.h"

namespace Nuvora {
namespace BAM {

/// Reads the records of a plain, gzip or BGZF FASTQ file in order.
///
///     for (const auto& record : FastqReader{"reads.fastq"}) ...
class FastqReader : public internal::QueryBase<FastqSequence> {
public:
    /// Throws std::runtime_error for a name without a FASTQ extension
    /// (before touching the file) and for a file that cannot be opened.
    explicit FastqReader(const std::string& filename);

    FastqReader(FastqReader&&) noexcept;
    FastqReader& operator=(FastqReader&&) noexcept;
    FastqReader(const FastqReader&) = delete;
    FastqReader& operator=(const FastqReader&) = delete;
    ~FastqReader() override;

    bool GetNext(FastqSequence& record) override;

    /// Every record of the file, in file order.
    static std::vector<FastqSequence> ReadAll(const std::string& filename);

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

}  // namespace BAM
}  // namespace Nuvora
