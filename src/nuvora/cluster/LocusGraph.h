#pragma once

#include <cstdint>
#include <string>

#include "nuvora/cluster/ClusterModel.h"
#include "tessel/KmerParser.h"
#include "tessel/KnockGraph.h"

namespace Nuvora {
namespace Selvo {

/// What adding one read to a locus graph needs besides the read.
struct OrientationContext {
    /// Bases cut from each end of a read longer than twice this; not negative.
    int32_t trimEnds = 0;
    /// Without it, reads are homopolymer-compressed before they are cut into
    /// k-mers: the opposite of read assignment, where the flag switches
    /// compression on.
    bool noHpc = false;
    const Tessel::KmerParser& parser;
    Tessel::KnockGraph& graph;
};

/// Adds the read to the graph on the strand that shares more k-mers with the
/// reads already there; ties, the first read included, take the forward
/// strand. Marks the read reverse when its reverse complement went in. A
/// byte that is not a base (N, IUPAC codes) breaks only the k-mers that hold
/// it. Returns false, adding nothing, when the trimmed (and compressed) read
/// is shorter than a k-mer. Throws the graph's errors.
bool OrientAndAddRead(const OrientationContext& context, ReadInfo& read, uint32_t readId,
                      const std::string& bases);

/// The strand-specific k-mer graph of one locus: the reads are fetched by
/// name from the read file through its FAI index (and GZI index for bgzip
/// FASTQ), oriented and added with ids 1, 2, ... in name order. Writes each
/// read's meanQv (-1 for FASTA) and reverse in place.
///
/// FASTQ reads whose rounded length exceeds maxAmpliconSize, or whose mean
/// quality is below minReadQv, are left out with a WARN line and take no id;
/// so are reads of either kind that trimming leaves shorter than a k-mer,
/// which are also added to *tooShort when given. Bases are upper-cased as
/// they are fetched. Only the low 8 bits of kmerSize count.
Tessel::KnockGraph BuildKFG(const std::string& readFile, ReadsByName& reads, int32_t kmerSize,
                            bool noHpc, int32_t trimEnds, float minReadQv, int32_t maxAmpliconSize,
                            uint64_t* tooShort = nullptr);

}  // namespace Selvo
}  // namespace Nuvora
