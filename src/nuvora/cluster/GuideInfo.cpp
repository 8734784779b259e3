#include "nuvora/cluster/GuideInfo.h"

#include <stdexcept>
#include <vector>

#include "logging/LogMessage.h"
#include "nuvora/cluster/InputLists.h"
#include "nuvora/cluster/LocusNames.h"
#include "nuvora/cluster/ReverseComplement.h"
#include "nuvora/cluster/SequenceFiles.h"
#include "rellix/fastx/IndexedFastaReader.h"
#include "rellix/fastx/IndexedFastqReader.h"
#include "tessel/DBGraph.h"
#include "tessel/KmerParser.h"

namespace Nuvora {
namespace Selvo {

namespace {

/// Number of records the FAI index of one guide file lists, once each of
/// them was found where the index puts it: a stale index is refused before
/// any work.
int32_t IndexedRecordCount(const std::string& file)
{
    if (HasFastaEnding(file)) {
        const BAM::IndexedFastaReader reader{file};
        reader.CheckRecordBounds();
        return reader.NumSequences();
    }
    const BAM::IndexedFastqReader reader{file};
    reader.CheckRecordBounds();
    return static_cast<int32_t>(reader.NumSequences());
}

/// The guide count and the guide graph's read sets come from the indexes; a
/// file that holds another number of records has an index made for an older
/// version of it.
void CheckIndexMatches(const std::string& file, int32_t indexed, int32_t read)
{
    if (indexed == read) return;
    throw std::runtime_error("The index \"" + file + ".fai\" does not match its " +
                             (HasFastaEnding(file) ? "FASTA" : "FASTQ") + " file \"" + file +
                             "\": it lists " + std::to_string(indexed) +
                             " records, the file holds " + std::to_string(read) +
                             ". Rebuild the index.");
}

/// Refuses a guide that reads could never be assigned to, or whose reads
/// would form a locus without a name.
void CheckGuide(const std::string& file, const std::string& name, size_t length, uint8_t kmerSize)
{
    if (GroupName(name).empty()) {
        throw std::runtime_error("Guide record \"" + name + "\" in \"" + file +
                                 "\" has an empty group name (nothing follows its '|').");
    }
    if (length < kmerSize) {
        throw std::runtime_error("Guide record \"" + name + "\" in \"" + file + "\" has " +
                                 std::to_string(length) + " bases, fewer than the k-mer size " +
                                 std::to_string(kmerSize) + ".");
    }
}

/// Where a guide record was read, for the errors that name two of them.
struct GuideRecord {
    std::string name;
    std::string file;
    bool forward;  ///< whether its bases, not their reverse complement, are the key
};

/// Refuses two guide records of one sequence (on either strand): every
/// k-mer of each is the other's too, so no read could ever be assigned to
/// either, and their whole locus would be lost without a word.
class IdenticalGuideCheck {
public:
    void operator()(const std::string& file, const std::string& name, const std::string& bases)
    {
        reverse_ = bases;
        ReverseComplement(reverse_);
        const bool forward = bases <= reverse_;
        const auto [known, added] =
            seen_.try_emplace(forward ? bases : reverse_, GuideRecord{name, file, forward});
        if (added) return;
        const GuideRecord& first = known->second;
        throw std::runtime_error(
            "Guide records \"" + first.name + "\" (in \"" + first.file + "\") and \"" + name +
            "\" (in \"" + file + "\") have the same sequence" +
            (first.forward == forward ? "" : ", one as the reverse complement of the other") +
            ": reads could not tell them apart. Remove one of them.");
    }

private:
    std::unordered_map<std::string, GuideRecord> seen_;
    std::string reverse_;
};

/// Warns about every guide left without a k-mer of its own: no read can be
/// assigned to it, so its locus will be empty.
void WarnGuidesWithoutUniqueKmers(const GuideInfo& guides)
{
    std::vector<const std::string*> names(guides.nameToGuide.size() + 1, nullptr);
    for (const auto& [name, guide] : guides.nameToGuide) names.at(guide) = &name;
    std::vector<bool> hasOwn(names.size(), false);
    for (const auto& [kmer, guide] : guides.kmerToGuide) hasOwn.at(guide) = true;
    for (size_t guide = 1; guide < names.size(); ++guide) {
        if (hasOwn[guide]) continue;
        NUVORA_LOG_AS("GetGuideInfo", Logging::LogLevel::WARN)
            << "Guide \"" << *names[guide] << "\" of group \"" << GroupName(*names[guide])
            << "\" has no k-mer of its own (every k-mer is shared with other "
               "guides): no read can be assigned to it.";
    }
}

}  // namespace

int32_t CountGuideSequences(const InputFiles& guideInput)
{
    int32_t count = 0;
    ForEachInputFile(guideInput,
                     [&count](const std::string& file) { count += IndexedRecordCount(file); });
    return count;
}

namespace {

/// Calls visit(guide, kmers) for every guide record in reading order, with
/// the record's number (1, 2, ...) and its k-mers as the parser cuts them
/// (after homopolymer compression with noHpc). Returns the names with their
/// numbers; two records of one name are refused.
template <typename Visit>
std::unordered_map<std::string, int32_t> ForEachGuide(const InputFiles& guideInput, bool noHpc,
                                                      uint8_t kmerSize, Visit&& visit)
{
    const Tessel::KmerParser parser{kmerSize};
    std::unordered_map<std::string, int32_t> names;
    IdenticalGuideCheck checkIdentical;
    int32_t guide = 1;
    std::string bases;
    std::vector<Tessel::Kmer> kmers;
    ForEachInputFile(guideInput, [&](const std::string& file) {
        const int32_t indexed = IndexedRecordCount(file);
        int32_t inFile = 0;
        ForEachSequence(file, [&](const std::string& name, const std::string& sequence) {
            const auto [known, added] = names.emplace(name, guide);
            if (!added) {
                throw std::runtime_error("Duplicate guide sequence name: \"" + name +
                                         "\" (guide records " + std::to_string(known->second) +
                                         " and " + std::to_string(guide) + ", the second in " +
                                         file + "). Guide names must be unique.");
            }
            // Records beyond the index's count are only counted, for the error.
            if (++inFile > indexed) return;
            checkIdentical(file, name, sequence);
            bases = sequence;
            if (noHpc) Tessel::KmerParser::CompressHomopolymers(bases);
            CheckGuide(file, name, bases.size(), kmerSize);
            kmers.clear();
            parser.Parse(bases, kmers);
            visit(guide, kmers);
            ++guide;
        });
        CheckIndexMatches(file, indexed, inFile);
    });
    NUVORA_LOG_AS("GraphProcessing", Logging::LogLevel::INFO)
        << (guide - 1) << " sequence entries.";
    return names;
}

/// Marks a k-mer that a second guide record holds too.
constexpr int32_t kSharedKmer = 0;

/// The canonical k-mers of the guides, each to the one guide record holding
/// it, with the shared ones dropped: exactly the k-mers the guides' de Bruijn
/// graph keeps after removing nodes of more than one guide, and the same
/// guide numbers (a node's lowest and only read id).
///
/// Why not the graph itself: its nodes carry a read set of one bit per guide,
/// so a panel of thousands of guides costs hundreds of bytes per k-mer, and
/// the nodes' edges are never used here. One number per k-mer is all the
/// assignment needs.
///
/// The table is filled at a load factor of up to 0.75 rather than the map's
/// usual 0.5: the largest table then fits in half the buckets, which halves
/// the peak while it grows, and robin-hood probing stays short at that load.
KmerToGuideMap UniqueGuideKmers(const InputFiles& guideInput, bool noHpc, uint8_t kmerSize,
                                std::unordered_map<std::string, int32_t>& names)
{
    KmerToGuideMap table;
    table.max_load_factor(0.75f);
    names = ForEachGuide(guideInput, noHpc, kmerSize,
                         [&](int32_t guide, std::vector<Tessel::Kmer>& kmers) {
                             for (auto& kmer : kmers) {
                                 kmer.Canonicalize();
                                 const auto [entry, added] = table.emplace(kmer.value, guide);
                                 if (!added && entry->second != guide) {
                                     entry.value() = kSharedKmer;
                                 }
                             }
                         });
    NUVORA_LOG_AS("GraphProcessing", Logging::LogLevel::INFO)
        << table.size() << " nodes before filtering.";
    for (auto it = table.begin(); it != table.end();) {
        it = it->second == kSharedKmer ? table.erase(it) : std::next(it);
    }
    NUVORA_LOG_AS("GraphProcessing", Logging::LogLevel::INFO)
        << table.size() << " nodes after filtering.\n";
    return table;
}

}  // namespace

std::unordered_map<std::string, int32_t> GraphProcessing(const InputFiles& guideInput,
                                                         Tessel::DBGraph& graph, bool noHpc,
                                                         uint8_t kmerSize, uint64_t threshold,
                                                         bool removeAbove)
{
    auto names = ForEachGuide(
        guideInput, noHpc, kmerSize,
        [&](int32_t guide, std::vector<Tessel::Kmer>& kmers) { graph.AddRead(kmers, guide); });
    NUVORA_LOG_INFO << graph.NumNodes() << " nodes before filtering.";
    graph.RemoveNodesByReadCount(threshold, removeAbove);
    NUVORA_LOG_INFO << graph.NumNodes() << " nodes after filtering.\n";
    return names;
}

GuideInfo GetGuideInfo(const InputFiles& guideInput, uint8_t kmerSize, bool noHpc)
{
    const int32_t count = CountGuideSequences(guideInput);
    GuideInfo guides;
    guides.kmerToGuide = UniqueGuideKmers(guideInput, noHpc, kmerSize, guides.nameToGuide);
    NUVORA_LOG_INFO << "Processing " << count << " guide loci.";
    NUVORA_LOG_INFO << "There are " << guides.kmerToGuide.size()
                    << " unique kmers within guide sequence(s).\n";
    WarnGuidesWithoutUniqueKmers(guides);
    return guides;
}

}  // namespace Selvo
}  // namespace Nuvora
