#pragma once

#include <stdexcept>
#include <string>

#include "nuvora/ClusterFilter.h"
#include "nuvora/ClusterModel.h"

namespace Nuvora {
namespace Selvo {

/// An output file that could not be opened, written or moved into place.
class OutputFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The three output files of a cluster run, named after the prefix.
struct ClusterOutputFiles {
    explicit ClusterOutputFiles(const std::string& prefix);

    std::string readInfo;
    std::string passed;
    std::string failed;
};

/// Writes the read-information table and the passed and failed cluster
/// FASTA files: every cluster of every locus in map order, its reads in name
/// order, its record in the passed file when no filter fails.
///
/// The files are written under temporary names and moved into place only
/// once all three are complete, so a failed run leaves no output file behind
/// (and no older output overwritten). Throws OutputFileError naming the file
/// that could not be written, or std::runtime_error for a cluster error.
void WriteClusterOutputs(const LocusClusterMap& loci, const std::string& prefix,
                         const ClusterFilterSettings& filterSettings);

/// The diversity of a cluster's labels; -1 for a length cluster ("bp-...").
double LabelDiversity(const ClusterInfo& cluster);

/// The mean of the reads' mean qualities; -1 without reads or when the sum
/// is exactly 0 (no usable quality, as for FASTA reads).
double AverageClusterQv(const ClusterInfo& cluster);

/// One line of the read-information table, newline included.
std::string ReadInfoLine(const ReadInfo& read, size_t locusClusters, double chimeraScore);

/// The FASTA record of a cluster (header and sequence lines).
std::string ClusterRecord(const ClusterInfo& cluster, double diversity, double averageQv,
                          const std::string& filterText);

}  // namespace Selvo
}  // namespace Nuvora
