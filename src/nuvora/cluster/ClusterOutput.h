#pragma once

#include <string>

#include "nuvora/cluster/ClusterFilter.h"
#include "nuvora/cluster/ClusterModel.h"
#include "nuvora/cluster/OutputFileSet.h"

namespace Nuvora {
namespace Selvo {

/// The three output files of a cluster run, named after the prefix.
struct ClusterOutputFiles {
    explicit ClusterOutputFiles(const std::string& prefix);

    std::string readInfo;
    std::string passed;
    std::string failed;
};

/// Checks, before any work, that the three output files can be written:
/// the prefix's directory exists and takes new files, and nothing but a
/// regular file or a link stands under an output name. Throws
/// OutputFileError naming the path; writes nothing.
void CheckClusterOutputs(const std::string& prefix);

/// Writes the read-information table and the passed and failed cluster
/// FASTA files: every cluster of every locus in map order, its reads in name
/// order, its record in the passed file when no filter fails.
///
/// The files are written under temporary names and moved into place only
/// once all three are complete (OutputFileSet), so a failed run leaves no new
/// output file behind and older outputs as they were. Throws OutputFileError
/// naming the file that could not be written, or std::runtime_error for a
/// cluster error. The rename is replaced only by tests.
void WriteClusterOutputs(const LocusClusterMap& loci, const std::string& prefix,
                         const ClusterFilterSettings& filterSettings,
                         OutputFileSet::RenameFunction rename = nullptr);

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
