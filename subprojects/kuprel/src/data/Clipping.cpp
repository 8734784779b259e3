#include "data/Clipping.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Nuvora {
namespace Data {
namespace {

// The operations [first, last) of a CIGAR that survive trimming at its two
// ends; trimming shortens or drops the operation at one end.
class CigarTrim {
public:
    explicit CigarTrim(Cigar& cigar) : cigar_{cigar}, last_{cigar.size()} {}

    bool Empty() const { return first_ == last_; }
    CigarOperation& At(bool front) { return front ? cigar_[first_] : cigar_[last_ - 1]; }
    void Drop(bool front) { front ? ++first_ : --last_; }

    // Removes `count` query bases at one end and returns the reference bases
    // removed with them. Operations without query bases are dropped whole:
    // shortening one would leave query bases behind.
    int64_t RemoveQuery(int64_t count, bool front)
    {
        int64_t refRemoved = 0;
        while (count > 0 && !Empty()) {
            CigarOperation& op = At(front);
            const int64_t length = op.Length();
            const bool query = CigarOperation::ConsumesQuery(op.Type());
            const bool ref = CigarOperation::ConsumesReference(op.Type());
            if (!query || count >= length) {
                if (query) count -= length;
                if (ref) refRemoved += length;
                Drop(front);
            } else {
                op.Length(static_cast<uint32_t>(length - count));
                if (ref) refRemoved += count;
                count = 0;
            }
        }
        return refRemoved;
    }

    // Removes `count` reference bases at one end and returns the query bases
    // removed with them.
    int64_t RemoveReference(int64_t count, bool front)
    {
        int64_t queryRemoved = 0;
        while (count > 0 && !Empty()) {
            CigarOperation& op = At(front);
            const int64_t length = op.Length();
            const int64_t query = CigarOperation::ConsumesQuery(op.Type()) ? 1 : 0;
            if (!CigarOperation::ConsumesReference(op.Type())) {
                queryRemoved += query * length;
                Drop(front);
            } else if (length > count) {
                op.Length(static_cast<uint32_t>(length - count));
                queryRemoved += query * count;
                count = 0;
            } else {
                queryRemoved += query * length;
                count -= length;
                Drop(front);
            }
        }
        return queryRemoved;
    }

    // Removes an insertion at one end and returns its length.
    int64_t RemoveInsertion(bool front)
    {
        if (Empty() || At(front).Type() != CigarOperationType::INSERTION) return 0;
        const int64_t length = At(front).Length();
        Drop(front);
        return length;
    }

    Cigar Result() const { return Cigar(cigar_.begin() + first_, cigar_.begin() + last_); }

private:
    Cigar& cigar_;
    size_t first_ = 0;
    size_t last_;
};

void CheckQueryWindow(const QueryClipSettings& s)
{
    if (s.clipStart < s.qStart || s.clipEnd > s.qEnd || s.clipStart > s.clipEnd) {
        throw std::out_of_range("[kuprel] clip ERROR: query window [" +
                                std::to_string(s.clipStart) + ", " + std::to_string(s.clipEnd) +
                                ") is not within the query span [" + std::to_string(s.qStart) +
                                ", " + std::to_string(s.qEnd) + ")");
    }
}

}  // namespace

ReferenceClipSettings::ReferenceClipSettings(const QueryClipSettings& settings, int refEnd,
                                             int refWindowStart, int refWindowEnd,
                                             bool exciseFlankingInserts)
    : QueryClipSettings(settings),
      refEnd{refEnd},
      refWindowStart{refWindowStart},
      refWindowEnd{refWindowEnd},
      exciseFlankingInserts{exciseFlankingInserts}
{
}

ClipOutcome ClipToQueryWindow(QueryClipSettings& s)
{
    CheckQueryWindow(s);
    const int64_t front = int64_t{s.clipStart} - s.qStart;
    const int64_t back = int64_t{s.qEnd} - s.clipEnd;

    ClipOutcome outcome{static_cast<uint64_t>(front), s.clipStart, s.clipEnd, s.refPos, {}};
    if (!s.isMapped) return outcome;

    // The CIGAR runs in reference order: the read's start is at its end when
    // the read is aligned to the reverse strand.
    Cigar cigar = std::move(s.cigar);
    const bool forward = s.strand != Strand::REVERSE;
    CigarTrim trim(cigar);
    const int64_t refAtReadStart = trim.RemoveQuery(front, forward);
    const int64_t refAtReadEnd = trim.RemoveQuery(back, !forward);
    outcome.refPos = static_cast<int32_t>(s.refPos + (forward ? refAtReadStart : refAtReadEnd));
    outcome.cigar = trim.Result();
    return outcome;
}

ClipOutcome ClipToReferenceWindow(ReferenceClipSettings& s)
{
    const int32_t newStart = std::max(s.refPos, s.refWindowStart);
    const int32_t newEnd = std::min(s.refEnd, s.refWindowEnd);

    CigarTrim trim(s.cigar);
    int64_t queryAtCigarStart = trim.RemoveReference(int64_t{newStart} - s.refPos, true);
    int64_t queryAtCigarEnd = trim.RemoveReference(int64_t{s.refEnd} - newEnd, false);
    if (s.exciseFlankingInserts) {
        queryAtCigarStart += trim.RemoveInsertion(true);
        queryAtCigarEnd += trim.RemoveInsertion(false);
    }
    s.cigar = trim.Result();

    const bool forward = s.strand != Strand::REVERSE;
    const int64_t qFront = forward ? queryAtCigarStart : queryAtCigarEnd;
    const int64_t qBack = forward ? queryAtCigarEnd : queryAtCigarStart;
    return ClipOutcome{static_cast<uint64_t>(qFront), static_cast<int32_t>(s.qStart + qFront),
                       static_cast<int32_t>(s.qEnd - qBack), newStart, s.cigar};
}

}  // namespace Data
}  // namespace Nuvora
