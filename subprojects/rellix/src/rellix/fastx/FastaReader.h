#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rellix/fastx/FastaSequence.h"
#include "rellix/fastx/internal/QueryBase.h"

namespace Nuvora {
namespace BAM {

/// Reads the records of a plain, gzip or BGZF FASTA file in order.
///
///     for (const auto& record : FastaReader{"guides.fasta"}) ...
class FastaReader : public internal::QueryBase<FastaSequence> {
public:
    /// Throws std::runtime_error for a name without a FASTA extension
    /// (before touching the file) and for a file that cannot be opened.
    explicit FastaReader(const std::string& filename);

    FastaReader(FastaReader&&) noexcept;
    FastaReader& operator=(FastaReader&&) noexcept;
    FastaReader(const FastaReader&) = delete;
    FastaReader& operator=(const FastaReader&) = delete;
    ~FastaReader() override;

    bool GetNext(FastaSequence& record) override;

    /// Every record of the file, in file order.
    static std::vector<FastaSequence> ReadAll(const std::string& filename);

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

}  // namespace BAM
}  // namespace Nuvora
