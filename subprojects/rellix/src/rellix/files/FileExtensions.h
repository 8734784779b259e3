#pragma once

#include <string>

namespace Nuvora {
namespace BAM {

// Case-insensitive suffix tests. No dot is required before the suffix, so
// "xfq" passes the FASTQ test just as "reads.FASTQ.GZ" does.

/// Ends in "fa" or "fasta", optionally followed by ".gz" or ".bgz".
bool HasFastaExtension(const std::string& filename);

/// Ends in "fq" or "fastq", optionally followed by ".gz" or ".bgz".
bool HasFastqExtension(const std::string& filename);

/// Ends in "bed", optionally followed by ".gz" or ".bgz".
bool HasBedExtension(const std::string& filename);

}  // namespace BAM
}  // namespace Nuvora
