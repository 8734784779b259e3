/*
 * Labels queries, handed over in falling abundance, as chimeric or real against the real sequences
 * labelled before them, which are stored in both orientations. For a tested query,
 * FindCandidateParents picks the best-matching stored entry for each of four pieces, and
 * AlignToQuery lays those candidates out in the query's columns. FindBestCrossover then hands each
 * pair of rows to ScoreParentPair, which slides a cross-over point along the query and scores the
 * votes on each side with CrossoverScore. The parent ids, the parent sequences and the lowest
 * stored abundance persist across calls until Clear resets them.
 */
#include "nuvora/cluster/ChimeraLabeler.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>

#include "align/LocalAlign.h"
#include "align/LocalAlignScorer.h"
#include "data/Cigar.h"
#include "nuvora/cluster/ReverseComplement.h"
#include "utility/StringUtils.h"

namespace Nuvora {
namespace Selvo {
namespace {

/// Scores that lay candidate parents out in the query's columns.
constexpr Align::LocalAlignConfig LayoutScores{2, 5, 3, 3};

// Takes the sequence by value, so the caller's string is left unchanged and the modified copy is
// returned.
std::string ReverseComplemented(std::string seq)
{
    ReverseComplement(seq);
    return seq;
}

uint64_t AbundanceFromId(const std::string& id)
{
    const std::vector<std::string> fields = Utility::Split(id, '_');
    if (fields.size() < 4) {
        throw std::runtime_error("sequence id '" + id +
                                 "' has no abundance: it needs at least four '_'-separated fields");
    }
    // Example: "s_g_2_numreads5" splits into four fields, and dropping the first eight characters
    // of "numreads5" leaves "5". A fourth field shorter than eight characters makes substr throw
    // std::out_of_range. A remainder that starts with no digit makes std::stoull throw
    // std::invalid_argument.
    return std::stoull(fields[3].substr(8));
}

/// Insertions relative to the query, by query column: the widest over all
/// rows, and each row's own.
struct InsertionColumns {
    // Keyed by query column. Because a std::map iterates in ascending column order, Widen can
    // accumulate its offset from left to right.
    std::map<int32_t, uint32_t> widest;
    std::vector<std::map<int32_t, uint32_t>> own;

    void Add(const size_t row, const int32_t column, const uint32_t length)
    {
        // own must already hold the row, which AlignToQuery ensures by resizing it. operator[]
        // starts a new column at 0. Several insertions at the same column add up before the widest
        // width is updated.
        uint32_t& mine = own[row][column];
        mine += length;
        uint32_t& most = widest[column];
        most = std::max(most, mine);
    }

    /// Pads every row so that each insertion column is as wide as its widest
    /// insertion; a row's own inserted bases stay at the right of the block.
    void Widen(std::vector<std::string>& rows) const
    {
        for (size_t row = 0; row < rows.size(); ++row) {
            // offset counts the padding already opened to the left. The query column `column`
            // therefore sits at column + offset in the partly widened row.
            size_t offset = 0;
            for (const auto& [column, width] : widest) {
                const auto mine = own[row].find(column);
                const uint32_t present = mine == own[row].end() ? 0 : mine->second;
                // The dashes go before the row's own inserted bases at this column. Example:
                // widest {100: 3} gives rows with no insertion three dashes at 100 and leaves a
                // row that owns the three bases unchanged.
                rows[row].insert(column + offset, width - present, '-');
                offset += width;
            }
        }
    }
};

/// The class of one column of a pair of parents A and B against the query.
enum class Column { NotDiagnostic, Agreement, VoteA, VoteB, NoVote };

/// A column is diagnostic when all three rows hold a base there and the
/// bases are not all equal.
Column Classify(const char q, const char a, const char b)
{
    // Examples: q=A, a=A, b=C gives VoteA. q=T, a=A, b=A gives Agreement. q=G, a=A, b=C gives
    // NoVote.
    if (q == '-' || a == '-' || b == '-') return Column::NotDiagnostic;
    if (q == a && a == b) return Column::NotDiagnostic;
    if (a == b) return Column::Agreement;
    if (q == a) return Column::VoteA;
    if (q == b) return Column::VoteB;
    return Column::NoVote;
}

/// Counts of one side of a cross-over.
struct Votes {
    uint64_t a = 0;
    uint64_t b = 0;
    uint64_t agreements = 0;

    // NotDiagnostic and NoVote have no counter, so Add and Remove ignore them and such columns
    // never affect a score.
    uint64_t* CounterOf(const Column column)
    {
        switch (column) {
            case Column::Agreement:
                return &agreements;
            case Column::VoteA:
                return &a;
            case Column::VoteB:
                return &b;
            default:
                return nullptr;
        }
    }
    void Add(const Column column)
    {
        if (uint64_t* counter = CounterOf(column)) ++*counter;
    }
    void Remove(const Column column)
    {
        if (uint64_t* counter = CounterOf(column)) --*counter;
    }
};

}  // namespace

ChimeraLabeler::ChimeraLabeler(const double minChimeraScore, const uint64_t maxTestedAbundance,
                               const bool verbose)
    : minChimeraScore_{minChimeraScore}, maxTestedAbundance_{maxTestedAbundance}, verbose_{verbose}
{
}

std::vector<ChimeraLabel> ChimeraLabeler::LabelSequences(const std::vector<std::string>& ids,
                                                         const std::vector<std::string>& sequences,
                                                         const std::vector<uint64_t>& abundances)
{
    // The check runs before any labelling, so no parent is stored when the sizes differ.
    if (ids.size() != sequences.size() || ids.size() != abundances.size()) {
        throw std::runtime_error("Input containers must contain the same number of elements.");
    }
    std::vector<ChimeraLabel> labels;
    labels.reserve(ids.size());
    // Queries are labelled strictly in input order, because each real one becomes a parent for the
    // queries after it.
    for (size_t i = 0; i < ids.size(); ++i) {
        labels.push_back(LabelSequence(ids[i], sequences[i], abundances[i]));
    }
    return labels;
}

std::vector<ChimeraLabel> ChimeraLabeler::LabelSequences(const std::vector<std::string>& ids,
                                                         const std::vector<std::string>& sequences)
{
    std::vector<uint64_t> abundances;
    abundances.reserve(ids.size());
    // Every abundance is parsed before labelling starts, so a malformed id throws before any query
    // is labelled.
    for (const std::string& id : ids) abundances.push_back(AbundanceFromId(id));
    return LabelSequences(ids, sequences, abundances);
}

ChimeraLabel ChimeraLabeler::LabelSequence(const std::string& id, const std::string& sequence,
                                           const uint64_t abundance)
{
    // lastAbundance_ starts at the largest uint64_t, so the first query always passes. An
    // abundance equal to the bound is accepted.
    if (abundance > lastAbundance_) {
        throw std::runtime_error("Sequences analyzed out of order!");
    }
    // With fewer than two stored parents there is no pair to test. Such a query and an
    // over-abundant one are stored unscored, with score -1.
    if (parentIds_.size() < 2 || abundance > maxTestedAbundance_) {
        if (verbose_)
            std::cout << "consensus '" << id << "' is abundant, assumed real" << std::endl;
        AddParent(id, sequence, abundance);
        return ChimeraLabel{id};
    }

    const std::vector<size_t> candidates = FindCandidateParents(sequence);
    // A single candidate means all four pieces chose the same entry. This happens, for example,
    // for queries under four bases, whose empty pieces all fall back to entry 0.
    if (candidates.size() == 1) {
        if (verbose_) {
            std::cout << "consensus '" << id << "' has only one proposed parent, assumed real"
                      << std::endl;
        }
        AddParent(id, sequence, abundance);
        return ChimeraLabel{id};
    }

    // The label keeps score -1 and no parents when no pair scored above 0.
    ChimeraLabel label = FindBestCrossover(id, sequence, candidates);
    if (verbose_) {
        if (label.score > 0) {
            std::cout << "consensus '" << id << "' has a possible cross-over at " << label.crossover
                      << " with a score of " << label.score << std::endl;
            std::cout << "possible parents are '" << label.leftParent << "' and '"
                      << label.rightParent << "'" << std::endl;
        } else {
            std::cout << "consensus '" << id
                      << "' had no possible cross-overs with positive scores, assumed real"
                      << std::endl;
        }
    }
    // The comparison is strict, so with minChimeraScore 1.0 a best score of exactly 1.0 stays
    // real.
    if (label.score > minChimeraScore_) {
        label.chimeric = true;
    } else {
        // Only real queries are stored, so a chimeric one never serves as a parent or lowers the
        // abundance bound.
        AddParent(id, sequence, abundance);
    }
    return label;
}

void ChimeraLabeler::Clear()
{
    parentIds_.clear();
    parentSequences_.clear();
    // The bound goes back to its start so that a new series may begin at any abundance.
    lastAbundance_ = std::numeric_limits<uint64_t>::max();
}

void ChimeraLabeler::AddParent(const std::string& id, const std::string& sequence,
                               const uint64_t abundance)
{
    parentIds_.push_back(id);
    parentSequences_.push_back(sequence);
    // The forward sequence at 2p and its reverse complement at 2p + 1 let FindBestCrossover
    // recover the parent id by halving an entry index.
    parentSequences_.push_back(ReverseComplemented(sequence));
    lastAbundance_ = std::min(lastAbundance_, abundance);
}

std::vector<size_t> ChimeraLabeler::FindCandidateParents(const std::string& query) const
{
    // Integer division drops any remainder. A query of 803 bases gives four 200-base pieces and
    // its last 3 bases are never examined. Under four bases, every piece is empty.
    const size_t pieceLength = query.size() / segments_;
    std::set<size_t> candidates;
    for (uint64_t s = 0; s < segments_; ++s) {
        const std::string piece = query.substr(s * pieceLength, pieceLength);
        // Only the scores rank the entries, so no alignment path is made.
        const Align::LocalAlignScorer pieceAsQuery{piece, Align::LocalAlignConfig::Default()};
        // No local alignment of the piece scores more than all its bases
        // matching; once an entry reaches that, no later one can replace it.
        const uint64_t highestPossible =
            uint64_t{Align::LocalAlignConfig::Default().matchScore} * piece.size();
        // When no entry scores above 0, the piece falls back to entry 0.
        size_t chosen = 0;
        uint16_t bestScore = 0;
        // The search stops early once a piece matches an entry with the highest possible score.
        for (size_t j = 0; j < parentSequences_.size() && bestScore < highestPossible; ++j) {
            // The longer sequence is the target; on equal lengths the entry.
            const std::string& entry = parentSequences_[j];
            const uint16_t score =
                entry.size() >= piece.size()
                    ? pieceAsQuery.Score(entry)
                    : Align::LocalAlignScorer{entry, Align::LocalAlignConfig::Default()}.Score(
                          piece);
            // The comparison is strict, so ties keep the earlier entry, and a forward sequence is
            // preferred over its reverse complement.
            if (score > bestScore) {
                bestScore = score;
                chosen = j;
            }
        }
        // The set removes entries chosen by several pieces and yields them in ascending order.
        candidates.insert(chosen);
    }
    return {candidates.begin(), candidates.end()};
}

std::vector<std::string> ChimeraLabeler::AlignToQuery(const std::string& query,
                                                      const std::vector<size_t>& candidates) const
{
    std::vector<std::string> oriented;
    oriented.reserve(2 * candidates.size());
    for (const size_t k : candidates) {
        // Both orientations of candidate k are aligned, at positions 2i and 2i + 1 of `oriented`,
        // so alignments can be looked up by candidate position.
        oriented.push_back(parentSequences_.at(k));
        oriented.push_back(ReverseComplemented(parentSequences_.at(k)));
    }
    const std::vector<Align::LocalAlignment> alignments =
        Align::LocalAlign(query, oriented, LayoutScores);

    std::vector<std::string> rows{query};
    InsertionColumns insertions;
    // Row 0, the query, never records insertions, but Widen reads own for every row, so own needs
    // one slot per row.
    insertions.own.resize(candidates.size() + 1);
    const auto queryLength = static_cast<int32_t>(query.size());
    for (size_t i = 0; i < candidates.size(); ++i) {
        // The comparison is strict, so a tie keeps the orientation of entry k itself.
        const bool reverse = alignments[2 * i + 1].score > alignments[2 * i].score;
        const Align::LocalAlignment& alignment = alignments[2 * i + (reverse ? 1 : 0)];
        const std::string& t = oriented[2 * i + (reverse ? 1 : 0)];

        // The query plays the target here: p walks query columns from the alignment start, and u
        // walks the candidate's bases from 0.
        std::string row(alignment.targetBegin, '-');
        int32_t p = alignment.targetBegin;
        size_t u = 0;
        for (const Data::CigarOperation& op : Data::Cigar::FromStdString(alignment.cigarText)) {
            const uint32_t n = op.Length();
            switch (op.Type()) {
                case Data::CigarOperationType::SEQUENCE_MATCH:
                case Data::CigarOperationType::SEQUENCE_MISMATCH:
                case Data::CigarOperationType::ALIGNMENT_MATCH:
                    row.append(t, u, n);
                    u += n;
                    p += n;
                    break;
                case Data::CigarOperationType::INSERTION:
                case Data::CigarOperationType::SOFT_CLIP:
                    // Candidate bases with no query column, including soft-clipped ends, stay in
                    // the row and are recorded as insertions at query column p. Widen then opens
                    // the same space in every other row.
                    insertions.Add(i + 1, p, n);
                    row.append(t, u, n);
                    u += n;
                    break;
                case Data::CigarOperationType::DELETION:
                    row.append(n, '-');
                    p += n;
                    break;
                default:
                    throw std::runtime_error("encountered unsupported CIGAR operation");
            }
        }
        // Padding to the query's length keeps every row's count of query columns equal, so after
        // Widen all rows have the same length.
        if (p < queryLength) row.append(queryLength - p, '-');
        rows.push_back(std::move(row));
    }
    insertions.Widen(rows);
    return rows;
}

ChimeraLabel ChimeraLabeler::FindBestCrossover(const std::string& id, const std::string& query,
                                               const std::vector<size_t>& candidates) const
{
    const std::vector<std::string> rows = AlignToQuery(query, candidates);
    ChimeraLabel best{id};
    // Taking only j < i scores each unordered pair of candidates once. Candidate i lies in row i +
    // 1, and its parent id is found at entry index / 2.
    for (size_t i = 1; i < candidates.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            ChimeraLabel label = ScoreParentPair(rows, id, parentIds_[candidates[i] / 2],
                                                 parentIds_[candidates[j] / 2], i + 1, j + 1);
            // best starts at score -1, so only a positive score can replace it. A pair that ties
            // the best so far keeps the earlier pair.
            if (label.score > best.score && label.score > 0) best = std::move(label);
        }
    }
    return best;
}

ChimeraLabel ChimeraLabeler::ScoreParentPair(const std::vector<std::string>& rows,
                                             const std::string& id, const std::string& idA,
                                             const std::string& idB, const size_t a, const size_t b)
{
    const std::string& rowQ = rows[0];
    const std::string& rowA = rows[a];
    const std::string& rowB = rows[b];

    Votes left;
    Votes right;
    // First pass: every diagnostic column starts on the right side.
    for (size_t c = 0; c < rowQ.size(); ++c) {
        right.Add(Classify(rowQ[c], rowA[c], rowB[c]));
    }

    int32_t q = 0;
    double bestScore = 0.0;
    int32_t bestPosition = 0;
    bool bestALeft = false;
    // Second pass: the cut moves right one column at a time. q counts only query bases, so the
    // crossover is reported in query coordinates rather than in alignment columns.
    for (size_t c = 0; c < rowQ.size(); ++c) {
        if (rowQ[c] == '-') continue;
        ++q;
        const Column column = Classify(rowQ[c], rowA[c], rowB[c]);
        if (column == Column::NotDiagnostic) continue;
        right.Remove(column);
        left.Add(column);
        // Once no vote for either parent remains on the right, every later cut would score 0, so
        // the scan stops.
        if (right.a == 0 && right.b == 0) break;
        // With no votes yet on the left, both orientations would score 0.
        if (left.a == 0 && left.b == 0) continue;

        const auto aLeft = [&] {
            return CrossoverScore(left.a, left.b, left.agreements, right.b, right.a,
                                  right.agreements);
        };
        const auto bLeft = [&] {
            return CrossoverScore(left.b, left.a, left.agreements, right.a, right.b,
                                  right.agreements);
        };
        double score;
        bool isALeft;
        // When the left side favours A and the right favours B, only A-left is scored. In that
        // case the right side's yes count is right.b and its no count is right.a.
        if (left.a > left.b && right.a < right.b) {
            score = aLeft();
            isALeft = true;
        } else if (left.a < left.b && right.a > right.b) {
            score = bLeft();
            isALeft = false;
        } else {
            const double s1 = aLeft();
            const double s2 = bLeft();
            isALeft = s1 > s2;  // a tie puts B on the left
            score = isALeft ? s1 : s2;
        }
        // The comparison is strict, so the earliest column with the top score wins. A pair that
        // never scores above 0 returns score 0 at position 0.
        if (score > bestScore) {
            bestScore = score;
            bestPosition = q;
            bestALeft = isALeft;
        }
    }
    // The left parent comes first in the label. Example: A-left gives leftParent idA and
    // rightParent idB.
    if (bestALeft) return ChimeraLabel{id, idA, idB, bestPosition, bestScore};
    return ChimeraLabel{id, idB, idA, bestPosition, bestScore};
}

double ChimeraLabeler::VoteScore(const uint64_t yes, const uint64_t no, const uint64_t agreements)
{
    // The denominator is at least 8, so a zero count never divides by zero. Example: VoteScore(3,
    // 1, 4) = 3 / ((1 + 2) * 4 + 4) = 0.1875.
    return static_cast<double>(yes) /
           ((static_cast<double>(no) + 2.0) * 4.0 + static_cast<double>(agreements));
}

double ChimeraLabeler::CrossoverScore(const uint64_t leftYes, const uint64_t leftNo,
                                      const uint64_t leftAgreements, const uint64_t rightYes,
                                      const uint64_t rightNo, const uint64_t rightAgreements)
{
    // Example: nine votes on each side with no no-votes or agreements give (9/8) * (9/8) =
    // 1.265625.
    return VoteScore(leftYes, leftNo, leftAgreements) *
           VoteScore(rightYes, rightNo, rightAgreements);
}

}  // namespace Selvo
}  // namespace Nuvora
