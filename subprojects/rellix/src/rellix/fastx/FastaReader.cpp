/*
 * Wraps a KSeqReader behind a private pointer and turns each record it reads into a FastaSequence;
 * the constructor checks the extension before opening, and ReadAll hands the loop to
 * ReadAllRecords.
 */
#include "rellix/fastx/FastaReader.h"

#include <stdexcept>

#include "rellix/files/FileExtensions.h"
#include "rellix/fastx/KSeqReader.h"

namespace Nuvora {
namespace BAM {

struct FastaReader::Private {
    explicit Private(const std::string& filename) : reader{filename} {}
    KSeqReader reader;
};

FastaReader::FastaReader(const std::string& filename)
{
    if (!HasFastaExtension(filename)) {
        throw std::runtime_error{
            "[rellix] FASTA reader ERROR: not a recognized FASTA extension:\n"
            "  file: " +
            filename};
    }
    d_ = std::make_unique<Private>(filename);
}

// Defaulted here, where Private is a complete type, because unique_ptr needs the full type to
// destroy it.
FastaReader::FastaReader(FastaReader&&) noexcept = default;
FastaReader& FastaReader::operator=(FastaReader&&) noexcept = default;
FastaReader::~FastaReader() = default;

bool FastaReader::GetNext(FastaSequence& record)
{
    if (!d_->reader.ReadNext()) return false;
    // Reached only after a successful read, so a false return leaves record unchanged; the
    // constructor trims the ends of the name and bases.
    record = FastaSequence{d_->reader.Name(), d_->reader.Bases()};
    return true;
}

std::vector<FastaSequence> FastaReader::ReadAll(const std::string& filename)
{
    return internal::ReadAllRecords<FastaReader, FastaSequence>(filename);
}

}  // namespace BAM
}  // namespace Nuvora
