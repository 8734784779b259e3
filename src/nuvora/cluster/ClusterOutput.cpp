/*
 * Turns the per-locus clusters into the run's three output files. These are one read-information
 * line per read, and one FASTA record per cluster placed in the passed or failed file by the
 * filter verdict. For each cluster, WriteClusterOutputs computes label diversity and mean quality,
 * then writes the read lines. It then asks one shared ClusterFilter for a verdict and writes the
 * record. The files are committed only after every locus is done.
 */
#include "nuvora/cluster/ClusterOutput.h"

#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "nuvora/cluster/ClusterDiversity.h"
#include "nuvora/cluster/LocusNames.h"

namespace Nuvora {
namespace Selvo {

ClusterOutputFiles::ClusterOutputFiles(const std::string& prefix)
    : readInfo{prefix + "_read_info.txt"},
      passed{prefix + "_passed_cluster_sequences.fasta"},
      failed{prefix + "_failed_cluster_sequences.fasta"}
{
}

void CheckClusterOutputs(const std::string& prefix)
{
    const ClusterOutputFiles names{prefix};
    OutputFileSet::CheckWritable({names.readInfo, names.passed, names.failed});
}

// Returns -1 as soon as any read's label contains "bp", before counting. Otherwise it counts reads
// per distinct label and hands the counts to ClusterDiversity, which throws on labels of different
// lengths.
double LabelDiversity(const ClusterInfo& cluster)
{
    std::unordered_map<std::string, double> counts;
    for (const auto& [name, read] : cluster.reads) {
        if (read.label.find("bp") != std::string::npos) return -1.0;
        counts[read.label] += 1.0;
    }
    return ClusterDiversity(counts);
}

// Example: reads of 30 and 34 give 64/2 = 32, while two reads of 0 give a sum of 0 and so -1.
double AverageClusterQv(const ClusterInfo& cluster)
{
    double sum = 0.0;
    for (const auto& [name, read] : cluster.reads) sum += static_cast<double>(read.meanQv);
    // All-Q0 reads (kept with --min-read-qv 0) have no quality to average;
    // they are marked as FASTA reads are rather than failing the whole run.
    if (cluster.reads.empty() || sum == 0.0) return -1.0;
    return sum / static_cast<double>(cluster.reads.size());
}

std::string ReadInfoLine(const ReadInfo& read, size_t locusClusters, double chimeraScore)
{
    std::ostringstream out;
    // Fixed notation with six decimals applies to every double on the line, so 6/7 prints as
    // 0.857143 and a probability of 1 prints as 1.000000.
    out << std::fixed << std::setprecision(6);
    out << read.name << ' ' << read.guide << ' ' << (read.reverse ? '-' : '+') << ' '
        << read.secondGuide << ' ' << read.bestShare << ' ' << "f:" << read.bestHits
        << "/s:" << read.secondHits << "/sum:" << read.totalHits << ' ' << read.readFile << ' '
        << read.label << ' ' << read.cluster << ' ' << read.clusterProb << ' ' << locusClusters
        << ' ' << chimeraScore << '\n';
    return out.str();
}

// Doubles here use the default stream format of six significant digits, so 1/12 prints as
// 0.0833333 and -1 prints as -1.
std::string ClusterRecord(const ClusterInfo& cluster, double diversity, double averageQv,
                          const std::string& filterText)
{
    std::ostringstream out;
    out << ">sample-" << SampleName(cluster.sample) << "_guide-" << cluster.groupName << "_cluster-"
        << cluster.cluster << "_ReadCount-" << cluster.reads.size()
        << " uchime_score:" << cluster.chimeraScore << " uchime_left_parent: " << cluster.leftParent
        << " uchime_right_parent: " << cluster.rightParent << " cluster_freq:" << cluster.frequency
        << " diversity:" << diversity << ' ' << "avg_quality:" << averageQv << ' ' << filterText
        << '\n'
        << (cluster.consensus.empty() ? std::string{"NNN"} : cluster.consensus) << '\n';
    return out.str();
}

void WriteClusterOutputs(const LocusClusterMap& loci, const std::string& prefix,
                         const ClusterFilterSettings& filterSettings,
                         OutputFileSet::RenameFunction rename)
{
    const ClusterOutputFiles names{prefix};
    OutputFileSet outputs{{names.readInfo, names.passed, names.failed}, std::move(rename)};
    std::ostream& readInfo = outputs.Stream(0);
    std::ostream& passed = outputs.Stream(1);
    std::ostream& failed = outputs.Stream(2);
    // One filter serves the whole run, so its duplicate checks compare each cluster with those
    // seen earlier in map order. Of two equal consensus sequences in one sample, the first passes.
    ClusterFilter filter{filterSettings};

    for (const auto& [locus, clusters] : loci) {
        for (const ClusterInfo& cluster : clusters) {
            const double diversity = LabelDiversity(cluster);
            const double averageQv = AverageClusterQv(cluster);
            for (const auto& [name, read] : cluster.reads) {
                readInfo << ReadInfoLine(read, clusters.size(), cluster.chimeraScore);
            }
            const std::string filterText = filter.Apply(cluster, diversity);
            // Any other text lists at least one failing filter.
            const bool pass = filterText == "filters: none";
            (pass ? passed : failed) << ClusterRecord(cluster, diversity, averageQv, filterText);
        }
    }

    outputs.Commit();
}

}  // namespace Selvo
}  // namespace Nuvora
