/*
 * Refuses BAM inputs whose copy could not be indexed, in two stages. InputSortOrderProblem checks
 * the declared sort order in the header before anything is written. CoordinateOrderCheck is then
 * given every record in input order and throws at the first one that is out of order. Both stages
 * build their message through NotSortedByCoordinate, so every refusal ends with the same samtools
 * advice naming the input.
 */
#include "nuvora/pigmora/InputSortOrder.h"

#include <stdexcept>
#include <utility>

#include "rellix/bamio/BamFile.h"

namespace Nuvora {
namespace Selvo {
namespace {

/// "<input>: the input <problem>; sort it with: samtools sort ...".
std::string NotSortedByCoordinate(const std::string& inputBam, const std::string& problem)
{
    return inputBam + ": the input " + problem +
           "; sort it by coordinate first, for example: samtools sort -o sorted.bam " + inputBam;
}

}  // namespace

std::optional<std::string> InputSortOrderProblem(const std::string& inputBam)
{
    // Standard input is not opened here: reading its header would take bytes that the copy still
    // needs.
    if (inputBam == "-") return std::nullopt;
    // Only an explicit "queryname" is refused; any other order, or none, is left to the record
    // check.
    if (BAM::BamFile{inputBam}.Header().SortOrder() != "queryname") return std::nullopt;
    return NotSortedByCoordinate(inputBam,
                                 "must be sorted by coordinate: its header says SO:queryname");
}

CoordinateOrderCheck::CoordinateOrderCheck(std::string inputBam, BAM::BamHeader header)
    : inputBam_{std::move(inputBam)}, header_{std::move(header)}
{
}

void CoordinateOrderCheck::Check(const BAM::BamRecord& record)
{
    const int32_t reference = record.Impl().ReferenceId();
    const int64_t position = record.Impl().Position();
    // The first record is never refused, and neither is any record without a reference (-1). Once
    // such a record has come, every later placed record is refused.
    if (any_ && reference >= 0) {
        const auto id = static_cast<size_t>(reference);
        if (lastReference_ < 0) Refuse(record, "follows records without a reference");
        // Coming back to an earlier reference means its records were split: A:10, B:5, A:21 is
        // refused at A:21. An id past begun_'s size has never been seen.
        if (reference != lastReference_ && id < begun_.size() && begun_[id]) {
            Refuse(record, "follows records on " + Where(lastReference_, -1) +
                               " after earlier records on " + Where(reference, -1));
        }
        // Equal starts pass, so ties may follow one another.
        if (reference == lastReference_ && position < lastPosition_)
            Refuse(record, "follows " + Where(lastReference_, lastPosition_));
    }
    if (reference >= 0) {
        const auto id = static_cast<size_t>(reference);
        if (id >= begun_.size()) begun_.resize(id + 1, false);
        begun_[id] = true;
    }
    any_ = true;
    // After an unplaced record lastReference_ is -1, which the first check above then holds
    // against any placed record.
    lastReference_ = reference;
    lastPosition_ = position;
}

/// The reference's name, with the 1-based position when there is one.
std::string CoordinateOrderCheck::Where(int32_t referenceId, int64_t position) const
{
    // An id beyond the header's sequences is named by number, as in "reference 7".
    const auto id = static_cast<size_t>(referenceId);
    std::string where = id < header_.NumSequences() ? header_.SequenceName(referenceId)
                                                    : "reference " + std::to_string(referenceId);
    // A position of -1 is left out; the 0-based 9 prints as ":10".
    if (position >= 0) where += ":" + std::to_string(position + 1);
    return where;
}

void CoordinateOrderCheck::Refuse(const BAM::BamRecord& record, const std::string& why) const
{
    const int32_t reference = record.Impl().ReferenceId();
    throw std::runtime_error{NotSortedByCoordinate(
        inputBam_, "is not sorted by coordinate: record \"" + record.FullName() + "\" at " +
                       Where(reference, record.Impl().Position()) + " " + why)};
}

}  // namespace Selvo
}  // namespace Nuvora
