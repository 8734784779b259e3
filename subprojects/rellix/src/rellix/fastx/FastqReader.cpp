/*
 * Turns each record of a KSeqReader, held behind a private pointer, into a FastqSequence; the
 * constructor rejects names without a FASTQ extension before opening, and ReadAll hands the loop
 * to ReadAllRecords.
 */
#include "rellix/fastx/FastqReader.h"

#include <stdexcept>

#include "rellix/files/FileExtensions.h"
#include "rellix/fastx/KSeqReader.h"

namespace Nuvora {
namespace BAM {

struct FastqReader::Private {
    explicit Private(const std::string& filename) : reader{filename} {}
    KSeqReader reader;
};

FastqReader::FastqReader(const std::string& filename)
{
    if (!HasFastqExtension(filename)) {
        throw std::runtime_error{
            "[rellix] FASTQ reader ERROR: not a recognized FASTQ extension:\n"
            "  file: " +
            filename};
    }
    d_ = std::make_unique<Private>(filename);
}

FastqReader::FastqReader(FastqReader&&) noexcept = default;
FastqReader& FastqReader::operator=(FastqReader&&) noexcept = default;
FastqReader::~FastqReader() = default;

bool FastqReader::GetNext(FastqSequence& record)
{
    if (!d_->reader.ReadNext()) return false;
    // Reached only after a successful read, so a false return leaves record unchanged; the quality
    // text is parsed with FromFastq, and its length is not checked against the bases.
    record = FastqSequence{d_->reader.Name(), d_->reader.Bases(), d_->reader.Qualities()};
    return true;
}

std::vector<FastqSequence> FastqReader::ReadAll(const std::string& filename)
{
    return internal::ReadAllRecords<FastqReader, FastqSequence>(filename);
}

}  // namespace BAM
}  // namespace Nuvora
