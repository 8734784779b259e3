/*
 * Writes a cluster run's three outputs: the read-information table and the passed and failed
 * cluster FASTA files. WriteClusterOutputs walks every cluster of every locus, computes its label
 * diversity and average quality, writes one table line per read, and sends the cluster's record to
 * the passed or failed file according to the filter's text. Each file is written through a
 * PendingFile under its target name plus ".tmp". A PendingFile that is never committed deletes its
 * temporary file when destroyed, including when an exception leaves WriteClusterOutputs.
 */
#include "nuvora/ClusterOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "nuvora/ClusterDiversity.h"
#include "nuvora/LocusNames.h"

namespace Nuvora {
namespace Selvo {
namespace {

const char* kTemporarySuffix = ".tmp";

/// One output file under its temporary name; removed again unless committed.
class PendingFile {
public:
    // errno is cleared first so that Fail reports only an error this open sets; when the open
    // fails the constructor throws, so the destructor does not run for this object.
    explicit PendingFile(std::string target)
        : target_{std::move(target)}, temporary_{target_ + kTemporarySuffix}
    {
        errno = 0;
        out_.open(temporary_, std::ios::out | std::ios::trunc);
        if (!out_) Fail("could not open output file: ");
    }

    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Runs for every file whose Commit did not succeed, for example when a later file fails to
    // open or a cluster throws while writing, so no partial temporary file is left.
    ~PendingFile()
    {
        if (!committed_) {
            out_.close();
            std::remove(temporary_.c_str());
        }
    }

    std::ofstream& Stream() { return out_; }

    // The stream is checked after close so that a failed flush of buffered data is reported here
    // instead of being lost; this must come before Commit so the renamed file is complete.
    void Close()
    {
        errno = 0;
        out_.close();
        if (!out_) Fail("could not write output file: ");
    }

    void Commit()
    {
        errno = 0;
        if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
            Fail("could not move output file into place: ");
        }
        committed_ = true;
    }

private:
    // errno is saved before the message is built, because building it could change errno. The
    // reason is appended only when errno is nonzero, e.g. "could not open output file:
    // out_read_info.txt (No such file or directory)".
    [[noreturn]] void Fail(const std::string& what) const
    {
        const int error = errno;
        std::string message = what + target_;
        if (error != 0) message += " (" + std::string{std::strerror(error)} + ")";
        throw OutputFileError{message};
    }

    std::string target_;
    std::string temporary_;
    std::ofstream out_;
    bool committed_ = false;
};

}  // namespace

ClusterOutputFiles::ClusterOutputFiles(const std::string& prefix)
    : readInfo{prefix + "_read_info.txt"},
      passed{prefix + "_passed_cluster_sequences.fasta"},
      failed{prefix + "_failed_cluster_sequences.fasta"}
{
}

double LabelDiversity(const ClusterInfo& cluster)
{
    std::unordered_map<std::string, double> counts;
    for (const auto& [name, read] : cluster.reads) {
        // A single label containing "bp" gives -1 for the whole cluster; otherwise labels {a, a,
        // b} become the counts {a: 2, b: 1}.
        if (read.label.find("bp") != std::string::npos) return -1.0;
        counts[read.label] += 1.0;
    }
    return ClusterDiversity(counts);
}

double AverageClusterQv(const ClusterInfo& cluster)
{
    double sum = 0.0;
    for (const auto& [name, read] : cluster.reads) sum += static_cast<double>(read.meanQv);
    // All-Q0 reads (kept with --min-read-qv 0) have no quality to average;
    // they are marked as FASTA reads are rather than failing the whole run.
    if (cluster.reads.empty() || sum == 0.0) return -1.0;
    // For example, reads with means 20 and 30 give 25.
    return sum / static_cast<double>(cluster.reads.size());
}

std::string ReadInfoLine(const ReadInfo& read, size_t locusClusters, double chimeraScore)
{
    std::ostringstream out;
    // Fixed notation with six decimals applies to every double on the line, so a bestShare of 0.5
    // is written "0.500000".
    out << std::fixed << std::setprecision(6);
    out << read.name << ' ' << read.guide << ' ' << (read.reverse ? '-' : '+') << ' '
        << read.secondGuide << ' ' << read.bestShare << ' ' << "f:" << read.bestHits
        << "/s:" << read.secondHits << "/sum:" << read.totalHits << ' ' << read.readFile << ' '
        << read.label << ' ' << read.cluster << ' ' << read.clusterProb << ' ' << locusClusters
        << ' ' << chimeraScore << '\n';
    return out.str();
}

std::string ClusterRecord(const ClusterInfo& cluster, double diversity, double averageQv,
                          const std::string& filterText)
{
    // An empty consensus is written as "NNN" so that every record still has a sequence line.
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
                         const ClusterFilterSettings& filterSettings)
{
    const ClusterOutputFiles names{prefix};
    PendingFile readInfo{names.readInfo};
    PendingFile passed{names.passed};
    PendingFile failed{names.failed};
    ClusterFilter filter{filterSettings};

    for (const auto& [locus, clusters] : loci) {
        for (const ClusterInfo& cluster : clusters) {
            const double diversity = LabelDiversity(cluster);
            const double averageQv = AverageClusterQv(cluster);
            for (const auto& [name, read] : cluster.reads) {
                readInfo.Stream() << ReadInfoLine(read, clusters.size(), cluster.chimeraScore);
            }
            const std::string filterText = filter.Apply(cluster, diversity);
            // Only the exact text "filters: none" passes; any other filter text sends the record
            // to the failed file.
            const bool pass = filterText == "filters: none";
            (pass ? passed : failed).Stream()
                << ClusterRecord(cluster, diversity, averageQv, filterText);
        }
    }

    // All three files are closed before the first rename, so a write error in any of them throws
    // before any output is moved into place.
    readInfo.Close();
    passed.Close();
    failed.Close();
    readInfo.Commit();
    passed.Commit();
    failed.Commit();
}

}  // namespace Selvo
}  // namespace Nuvora
