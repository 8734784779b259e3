#pragma once

#include <string>

namespace Nuvora {
namespace BAM {

// Case-insensitive suffix tests. No dot is required before the suffix, so
// "xfq" passes the FASTQ test just as "reads.FASTQ.GZ" does.

/// Ends in "fa", "fasta", "fa.gz" or "fasta.gz".
bool HasFastaExtension(const std::string& filename);

/// Ends in "fq", "fastq", "fq.gz" or "fastq.gz".
bool HasFastqExtension(const std::string& filename);

/// Ends in "bed" or "bed.gz".
bool HasBedExtension(const std::string& filename);

}  // namespace BAM
}  // namespace Nuvora
