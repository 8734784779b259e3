#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "data/QualityValues.h"
#include "nuvora/cluster/ClusterModel.h"
#include "rellix/fastx/IndexedFastqReader.h"

namespace Nuvora {
namespace Selvo {

/// How a read is prepared for its locus graph and for its cluster's
/// consensus: the two phases fetch, check, trim and orient reads by the same
/// rules, written once here.

/// One FASTQ record as a phase uses it: bases, quality text (value + 33 per
/// base) and mean quality.
struct PreparedRead {
    std::string bases;
    std::string quality;
    float meanQv = 0.0f;
};

/// Fetches the whole record of the named read (one fetch) and takes its mean
/// quality. The name was read from the file, so one its index does not list
/// is the reader's stale-index error. Throws the reader's errors.
PreparedRead FetchRead(BAM::IndexedFastqReader& reader, const std::string& name);

/// The quality values summed in single precision, divided by their number.
float MeanQv(const Data::QualityValues& qualities);

/// Whether a read of this mean quality may be used: at least minReadQv.
bool HasMinQv(float meanQv, float minReadQv);

/// The warning of a read left out for its mean quality:
/// "read: <name> QV: <q> skipped < Q<min>." (numbers with six significant
/// digits).
std::string LowQvWarning(const std::string& name, float meanQv, float minReadQv);

/// Cuts trimEnds bases from both ends of a text longer than 2 x trimEnds;
/// a shorter one, or one of exactly 2 x trimEnds, stays whole. A negative
/// trimEnds (which the settings refuse) throws std::out_of_range.
void TrimEnds(std::string& text, int32_t trimEnds);

/// Trims bases and quality text alike, then turns the read into the
/// orientation its locus graph holds it in when it is marked reverse:
/// bases reverse-complemented, quality text reversed.
void TrimAndOrient(PreparedRead& read, int32_t trimEnds, bool reverse);

/// The rounded read lengths of a locus or a cluster. The two phases break
/// ties between equally common lengths differently, each by its own rule:

/// Rank of every rounded read length, 0 for the most common; between equally
/// common lengths the longer ranks first (length clusters).
std::map<int32_t, int32_t> LengthRanks(const ReadsByName& reads);

/// The most common rounded read length; between equally common lengths the
/// shorter (consensus read selection). 0 without reads.
int32_t ModeRoundedLength(const ReadsByName& reads);

}  // namespace Selvo
}  // namespace Nuvora
