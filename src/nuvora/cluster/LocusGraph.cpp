#include "nuvora/cluster/LocusGraph.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "logging/LogMessage.h"
#include "nuvora/cluster/InputLists.h"
#include "nuvora/cluster/ReadPreparation.h"
#include "nuvora/cluster/ReverseComplement.h"
#include "nuvora/cluster/UpperCaseBases.h"
#include "rellix/fastx/IndexedFastaReader.h"
#include "rellix/fastx/IndexedFastqReader.h"

namespace Nuvora {
namespace Selvo {

bool OrientAndAddRead(const OrientationContext& context, ReadInfo& read, uint32_t readId,
                      const std::string& bases)
{
    std::string forward = bases;
    std::string reverse = bases;
    ReverseComplement(reverse);
    TrimEnds(forward, context.trimEnds);
    TrimEnds(reverse, context.trimEnds);
    if (!context.noHpc) {
        Tessel::KmerParser::CompressHomopolymers(forward);
        Tessel::KmerParser::CompressHomopolymers(reverse);
    }

    if (forward.size() < context.parser.KmerSize()) return false;

    // Linking the k-mers on both sides of a base that is not one would give
    // every such read a false edge of its own; with one N per read those
    // edges break the walks through every bubble.
    std::vector<uint64_t> forwardGaps;
    std::vector<uint64_t> reverseGaps;
    const auto forwardKmers = context.parser.Parse(forward, forwardGaps);
    const auto reverseKmers = context.parser.Parse(reverse, reverseGaps);
    if (context.graph.CountPresent(forwardKmers) < context.graph.CountPresent(reverseKmers)) {
        read.reverse = true;
        context.graph.AddRead(reverseKmers, readId, read.name, reverseGaps);
    } else {
        context.graph.AddRead(forwardKmers, readId, read.name, forwardGaps);
    }
    return true;
}

Tessel::KnockGraph BuildKFG(const std::string& readFile, ReadsByName& reads, int32_t kmerSize,
                            bool noHpc, int32_t trimEnds, float minReadQv, int32_t maxAmpliconSize,
                            uint64_t* tooShort)
{
    const auto k = static_cast<uint8_t>(kmerSize);
    const Tessel::KmerParser parser{k};
    Tessel::KnockGraph graph{k, reads.size()};
    const OrientationContext context{trimEnds, noHpc, parser, graph};
    uint32_t nextId = 1;
    // A short read is one bad read, not a bad run: it is left out like the
    // reads that are too long or of too low quality.
    const auto add = [&](ReadInfo& read, std::string bases) {
        UpperCaseBases(bases);
        if (OrientAndAddRead(context, read, nextId, bases)) {
            ++nextId;
            return;
        }
        NUVORA_LOG_AS("BuildKFG", Logging::LogLevel::WARN)
            << "read: " << read.name << " in " << readFile << ": " << bases.size()
            << " bases, too short for the k-mer size " << static_cast<int>(k)
            << " after trimming; skipped.";
        if (tooShort != nullptr) ++*tooShort;
    };

    if (HasFastaEnding(readFile)) {
        const BAM::IndexedFastaReader reader{readFile};
        for (auto& [name, read] : reads) {
            read.meanQv = -1.0f;
            reader.CheckListed(name);
            add(read, reader.Subsequence(name, 0, reader.SequenceLength(name)));
        }
        return graph;
    }

    // One fetch per read: its mean quality is kept for every read, its bases
    // only until the read is in the graph.
    BAM::IndexedFastqReader reader{readFile};
    for (auto& [name, read] : reads) {
        PreparedRead record = FetchRead(reader, name);
        read.meanQv = record.meanQv;
        if (read.roundedLength > maxAmpliconSize) {
            NUVORA_LOG_WARN << "read: " << name << " rounded length: " << read.roundedLength
                            << " skipped > " << maxAmpliconSize << " bp.";
        } else if (HasMinQv(read.meanQv, minReadQv)) {
            add(read, std::move(record.bases));
        } else {
            NUVORA_LOG_WARN << LowQvWarning(name, read.meanQv, minReadQv);
        }
    }
    return graph;
}

}  // namespace Selvo
}  // namespace Nuvora
