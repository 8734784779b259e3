#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "nuvora/cluster/ChimeraLabel.h"

namespace Nuvora {
namespace Selvo {

/// Labels a series of sequences, handed over from the most abundant down,
/// as chimeras of two more abundant ones or as real. Every sequence not
/// labelled chimeric becomes a parent for the sequences after it.
///
/// Testing one query: four equal pieces of it are aligned against every
/// parent in both orientations to find candidate parents; the candidates are
/// laid out in the query's columns; every pair of candidates is scanned for
/// the cross-over column with the best vote score; a best score above
/// minChimeraScore makes the query chimeric. Queries that come while fewer
/// than two parents are stored, that are more abundant than
/// maxTestedAbundance, or that find a single candidate are real untested.
///
/// One labeller serves one caller for one series; it is not thread-safe.
class ChimeraLabeler {
public:
    /// With verbose set, progress lines go to standard output.
    ChimeraLabeler(double minChimeraScore, uint64_t maxTestedAbundance, bool verbose);

    /// One label per input, in input order. Lists of different lengths throw
    /// std::runtime_error "Input containers must contain the same number of
    /// elements." before anything is labelled.
    std::vector<ChimeraLabel> LabelSequences(const std::vector<std::string>& ids,
                                             const std::vector<std::string>& sequences,
                                             const std::vector<uint64_t>& abundances);

    /// Takes each abundance from its id: the fourth '_'-separated field
    /// without its first eight characters, read as an unsigned number.
    std::vector<ChimeraLabel> LabelSequences(const std::vector<std::string>& ids,
                                             const std::vector<std::string>& sequences);

    /// Labels one query and stores it as a parent unless it is chimeric.
    /// A query more abundant than the least abundant parent throws
    /// std::runtime_error "Sequences analyzed out of order!".
    ChimeraLabel LabelSequence(const std::string& id, const std::string& sequence,
                               uint64_t abundance);

    /// Forgets every parent.
    void Clear();

    // The steps of LabelSequence.

    /// Stores the sequence and its reverse complement under the id.
    void AddParent(const std::string& id, const std::string& sequence, uint64_t abundance);

    /// Indices into the parent sequences (both orientations) that best match
    /// each of the four pieces of the query; distinct, in increasing order.
    std::vector<size_t> FindCandidateParents(const std::string& query) const;

    /// A multiple alignment in the query's columns: row 0 is the query, row
    /// i + 1 candidate i in the orientation that aligns better. Bases that
    /// the query lacks widen their column in every row; "-" fills the gaps.
    std::vector<std::string> AlignToQuery(const std::string& query,
                                          const std::vector<size_t>& candidates) const;

    /// The best-scoring label over every pair of candidates; the label of the
    /// id alone when no pair scores above 0.
    ChimeraLabel FindBestCrossover(const std::string& id, const std::string& query,
                                   const std::vector<size_t>& candidates) const;

    /// Scans the columns of rows a and b against row 0 for the cross-over
    /// with the best score; the parent voted for on the left comes first.
    static ChimeraLabel ScoreParentPair(const std::vector<std::string>& rows, const std::string& id,
                                        const std::string& idA, const std::string& idB, size_t a,
                                        size_t b);

    /// Votes for (yes) and against (no) a parent, with the agreements of both
    /// parents: yes / ((no + 2) * 4 + agreements).
    static double VoteScore(uint64_t yes, uint64_t no, uint64_t agreements);

    /// VoteScore of the left side times VoteScore of the right side.
    static double CrossoverScore(uint64_t leftYes, uint64_t leftNo, uint64_t leftAgreements,
                                 uint64_t rightYes, uint64_t rightNo, uint64_t rightAgreements);

private:
    double minChimeraScore_;
    uint64_t maxTestedAbundance_;
    uint64_t segments_ = 4;
    bool verbose_;
    std::vector<std::string> parentIds_;
    /// Entry 2p is parent p's sequence, entry 2p + 1 its reverse complement.
    std::vector<std::string> parentSequences_;
    /// The smallest abundance among the parents.
    uint64_t lastAbundance_ = std::numeric_limits<uint64_t>::max();
};

}  // namespace Selvo
}  // namespace Nuvora
