/*
 * Fetches the reference bases between a BAM record's reference start and end and, for mapped
 * records when asked, widens them to the record's aligned columns. Gap characters go in at the
 * record's query-only operations: '-' for soft clips (unless excised) and insertions, and '*' for
 * padding. The FASTQ variant edits its qualities in step, giving each gap column quality 0. Both
 * variants turn the bases to their reverse complement for a reverse-strand record when a
 * non-genomic orientation is asked; the FASTQ variant also reverses the qualities.
 */
#include <algorithm>
#include <string>

#include "data/Complement.h"
#include "rellix/fastx/IndexedFastaReader.h"
#include "rellix/fastx/IndexedFastqReader.h"
#include "rellix/record/BamRecord.h"

// The reference stretch a mapped BAM record covers, fetched through either
// indexed reader, optionally gapped like the record's aligned read.

namespace Nuvora {
namespace BAM {
namespace {

using Data::CigarOperationType;

/// Inserts gap characters where the CIGAR has query bases the reference
/// lacks; `qualities`, when given, gets quality 0 ('!') at the same places.
/// An insertion beyond the fetched text throws std::out_of_range.
void InsertGaps(const Data::Cigar& cigar, bool exciseSoftClips, std::string& bases,
                std::string* qualities)
{
    // `p` is the index in `bases` where the next operation's columns begin, and it also moves past
    // inserted gaps; for "2S3=1I2=" on five bases "abcde", the gaps land at 0, 1 and 5, giving
    // "--abc-de".
    size_t p = 0;
    for (const Data::CigarOperation& op : cigar) {
        const size_t n = op.Length();
        char gap = 0;
        switch (op.Type()) {
            case CigarOperationType::HARD_CLIP:
                // Hard-clipped bases are not in the aligned read, so they take no column.
                continue;
            case CigarOperationType::SOFT_CLIP:
                if (exciseSoftClips) continue;
                gap = '-';
                break;
            case CigarOperationType::INSERTION:
                gap = '-';
                break;
            case CigarOperationType::PADDING:
                gap = '*';
                break;
            // Operations that consume the reference, deletions among them, already have their
            // bases in the fetched text, so they only move `p` on.
            default:
                p += n;
                continue;
        }
        bases.insert(p, n, gap);
        if (qualities) qualities->insert(p, n, '!');
        p += n;
    }
}

void ReverseComplementKeepingCase(std::string& bases)
{
    std::reverse(bases.begin(), bases.end());
    for (char& c : bases)
        c = static_cast<char>(Data::CaseKeepingComplement(static_cast<uint8_t>(c)));
}

bool TurnToNative(const BamRecord& record, Data::Orientation orientation)
{
    // Genomic order is kept for forward-strand records and whenever GENOMIC is asked.
    return orientation != Data::Orientation::GENOMIC && record.Impl().IsReverseStrand();
}

}  // namespace

std::string IndexedFastaReader::ReferenceSubsequence(const BamRecord& record,
                                                     Data::Orientation orientation, bool gapped,
                                                     bool exciseSoftClips) const
{
    std::string bases =
        Subsequence(record.ReferenceName(), record.ReferenceStart(), record.ReferenceEnd());
    // Unmapped records get no gaps, even when gaps are asked for.
    if (record.IsMapped() && gapped)
        InsertGaps(record.CigarData(), exciseSoftClips, bases, nullptr);
    if (TurnToNative(record, orientation)) ReverseComplementKeepingCase(bases);
    return bases;
}

FastqRange IndexedFastqReader::ReferenceSubsequence(const BamRecord& record,
                                                    Data::Orientation orientation, bool gapped,
                                                    bool exciseSoftClips)
{
    FastqRange range =
        Subsequence(record.ReferenceName(), record.ReferenceStart(), record.ReferenceEnd());
    if (record.IsMapped() && gapped) {
        // Qualities are edited as FASTQ text so that '!' puts quality 0 at the same indices as the
        // gaps.
        std::string qualities = range.second.Fastq();
        InsertGaps(record.CigarData(), exciseSoftClips, range.first, &qualities);
        range.second = Data::QualityValues::FromFastq(qualities);
    }
    if (TurnToNative(record, orientation)) {
        ReverseComplementKeepingCase(range.first);
        // Qualities are only reversed; the complement applies to bases alone.
        std::reverse(range.second.begin(), range.second.end());
    }
    return range;
}

}  // namespace BAM
}  // namespace Nuvora
