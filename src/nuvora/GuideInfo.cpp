/*
 * Turns the guide input (one sequence file, or a FOFN listing several) into the k-mer lookup used
 * to assign reads. CountGuideSequences reads each file's index and counts its records, so the
 * graph can be sized before any k-mer is added. GraphProcessing then streams every record, numbers
 * the guides from 1 in input order, adds each guide's k-mers to the graph under that number, and
 * filters the nodes. GetGuideInfo chains these steps and maps the k-mer of each remaining node to
 * the guide that added it first. As a result, the guide files are read twice: once to count the
 * records and once for their k-mers.
 */
#include "nuvora/GuideInfo.h"

#include <stdexcept>
#include <vector>

#include "logging/LogMessage.h"
#include "nuvora/InputLists.h"
#include "nuvora/SequenceFiles.h"
#include "rellix/IndexedFastaReader.h"
#include "rellix/IndexedFastqReader.h"
#include "tessel/DBGraph.h"
#include "tessel/KmerParser.h"

namespace Nuvora {
namespace Selvo {

int32_t CountGuideSequences(const std::string& guideInput)
{
    int32_t count = 0;
    for (const auto& file : ExpandInputFiles(guideInput)) {
        // The FASTA/FASTQ choice uses the same suffix rule as ForEachSequence, so the counting
        // pass and the k-mer pass open each file the same way.
        if (HasFastaEnding(file)) {
            count += BAM::IndexedFastaReader{file}.NumSequences();
        } else {
            count += static_cast<int32_t>(BAM::IndexedFastqReader{file}.NumSequences());
        }
    }
    return count;
}

std::unordered_map<std::string, int32_t> GraphProcessing(const std::string& guideInput,
                                                         Tessel::DBGraph& graph, bool noHpc,
                                                         uint8_t kmerSize, uint64_t threshold,
                                                         bool removeAbove)
{
    const Tessel::KmerParser parser{kmerSize};
    std::unordered_map<std::string, int32_t> names;
    // Guide numbers start at 1 and follow input order across all files; AssignReadToGuide later
    // puts guide g's name in slot g - 1.
    int32_t guide = 1;
    std::string bases;
    std::vector<Tessel::Kmer> kmers;
    for (const auto& file : ExpandInputFiles(guideInput)) {
        ForEachSequence(file, [&](const std::string& name, const std::string& sequence) {
            // A repeated name fails the emplace, and `known` then points to the first record with
            // that name. For example, names "a", "b", "a" report guide records 1 and 3.
            const auto [known, added] = names.emplace(name, guide);
            if (!added) {
                throw std::runtime_error("Duplicate guide sequence name: \"" + name +
                                         "\" (guide records " + std::to_string(known->second) +
                                         " and " + std::to_string(guide) + ", the second in " +
                                         file + "). Guide names must be unique.");
            }
            // The record is copied into the reused `bases` buffer, so compression does not touch
            // the reader's record.
            bases = sequence;
            if (noHpc) Tessel::KmerParser::CompressHomopolymers(bases);
            // The buffer is cleared so that each guide adds only its own k-mers.
            kmers.clear();
            parser.Parse(bases, kmers);
            graph.AddRead(kmers, guide);
            ++guide;
        });
    }
    // `guide` already holds the next unused number, so the entries read are one fewer.
    NUVORA_LOG_INFO << (guide - 1) << " sequence entries.";
    NUVORA_LOG_INFO << graph.NumNodes() << " nodes before filtering.";
    // Filtering runs only after every guide has been added, so the read counts it uses cover all
    // guides.
    graph.RemoveNodesByReadCount(threshold, removeAbove);
    NUVORA_LOG_INFO << graph.NumNodes() << " nodes after filtering.\n";
    return names;
}

GuideInfo GetGuideInfo(const std::string& guideInput, uint8_t kmerSize, bool noHpc)
{
    const int32_t count = CountGuideSequences(guideInput);
    // A size the k-mer library cannot take is reported as the parser words
    // it, before the graph is made.
    const Tessel::KmerParser sizeCheck{kmerSize};
    // The graph is sized by the guide count taken in the first pass.
    Tessel::DBGraph graph{kmerSize, count};

    GuideInfo guides;
    guides.nameToGuide = GraphProcessing(guideInput, graph, noHpc, kmerSize, 1, true);
    NUVORA_LOG_INFO << "Processing " << count << " guide loci.";

    guides.kmerToGuide.reserve(graph.NumNodes());
    for (const auto& entry : graph.Nodes()) {
        const auto& node = entry.second;
        // FirstReadId is the guide number that GraphProcessing gave to AddRead. ReadAssigner looks
        // up each read k-mer's canonical value in this map.
        guides.kmerToGuide.emplace(node.KmerValue(), static_cast<int32_t>(node.FirstReadId()));
    }
    NUVORA_LOG_INFO << "There are " << guides.kmerToGuide.size()
                    << " unique kmers within guide sequence(s).\n";
    return guides;
}

}  // namespace Selvo
}  // namespace Nuvora
