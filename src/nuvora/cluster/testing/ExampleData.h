#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "nuvora/cluster/ReverseComplement.h"

namespace Nuvora {
namespace Selvo {
namespace testing {

/// The bundled example data set (examples/data) and its true haplotypes.
inline const std::filesystem::path& ExampleData()
{
    static const std::filesystem::path data =
        std::filesystem::path{TOVRA_SOURCE_DIR} / "examples" / "data";
    return data;
}

/// One record of a cluster FASTA file.
struct FastaRecord {
    std::string header;
    std::string sequence;
};

inline std::vector<FastaRecord> ReadClusterFasta(const std::string& path)
{
    std::ifstream in{path};
    std::vector<FastaRecord> records;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '>') {
            records.push_back({line, ""});
        } else if (!records.empty()) {
            records.back().sequence += line;
        }
    }
    return records;
}

/// "sample<n>_guide-<locus>" -> the true haplotypes of that locus, each cut
/// by trimEnds bases at both ends as the consensus is.
inline std::map<std::string, std::set<std::string>> ExampleTruth(size_t trimEnds = 20)
{
    std::ifstream in{ExampleData() / "truth.tsv"};
    std::string line;
    std::getline(in, line);
    std::map<std::string, std::set<std::string>> truth;
    while (std::getline(in, line)) {
        std::istringstream fields{line};
        std::string sample, locus, haplotype, frequency, reads, sequence;
        fields >> sample >> locus >> haplotype >> frequency >> reads >> sequence;
        truth[sample + "_guide-" + locus].insert(
            sequence.substr(trimEnds, sequence.size() - 2 * trimEnds));
    }
    return truth;
}

/// The passed clusters as ExampleTruth keys them: every passed consensus on
/// the strand of the truth. A consensus that is no true haplotype of its
/// locus is kept as it is, so a comparison with ExampleTruth shows it.
inline std::map<std::string, std::set<std::string>> PassedHaplotypes(const std::string& passedFile)
{
    const auto truth = ExampleTruth();
    std::map<std::string, std::set<std::string>> passed;
    for (const auto& record : ReadClusterFasta(passedFile)) {
        const auto end = record.header.find("_cluster-");
        const std::string locus = record.header.substr(8, end - 8);  // after ">sample-"
        std::string sequence = record.sequence;
        std::string reverse = sequence;
        ReverseComplement(reverse);
        const auto known = truth.find(locus);
        if (known != truth.end() && known->second.count(reverse) > 0) sequence = reverse;
        passed[locus].insert(sequence);
    }
    return passed;
}

}  // namespace testing
}  // namespace Selvo
}  // namespace Nuvora
