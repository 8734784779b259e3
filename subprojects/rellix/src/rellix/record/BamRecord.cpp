/*
 * Construction, copying, core fields and CIGAR counts of BamRecord, mostly forwarded to the
 * RawBamRecord impl_ and to htslib's CIGAR macros. A copy duplicates impl_, shares the header
 * handle and keeps the cached aligned span, but never the pulse map.
 */
#include "rellix/record/BamRecord.h"

#include <htslib/sam.h>

#include <algorithm>
#include <stdexcept>

namespace Nuvora {
namespace BAM {

BamRecord::BamRecord() = default;

BamRecord::BamRecord(BamHeader header) : header_{std::move(header)} {}

BamRecord::BamRecord(RawBamRecord&& raw) : impl_{std::move(raw)} {}

// pulse2BaseCache_ stays empty, so the copy builds its own pulse map on first use.
BamRecord::BamRecord(const BamRecord& other)
    : impl_{other.impl_},
      header_{other.header_},
      alignedStart_{other.alignedStart_},
      alignedEnd_{other.alignedEnd_}
{
}

BamRecord::BamRecord(BamRecord&& other) noexcept = default;

BamRecord& BamRecord::operator=(const BamRecord& other)
{
    if (this == &other) return *this;
    // First, so that a failed copy leaves this record as it was.
    impl_ = other.impl_;
    header_ = other.header_;
    alignedStart_ = other.alignedStart_;
    alignedEnd_ = other.alignedEnd_;
    // The old pulse map described the old tags, so it is dropped; the aligned span is copied along
    // with the record it belongs to.
    pulse2BaseCache_.reset();
    return *this;
}

BamRecord& BamRecord::operator=(BamRecord&& other) noexcept = default;

BamRecord::~BamRecord() = default;

// --- core fields ---

std::string BamRecord::FullName() const
{
    return impl_.Name();
}

bool BamRecord::IsMapped() const
{
    return impl_.IsMapped();
}

Data::Strand BamRecord::AlignedStrand() const
{
    return impl_.IsReverseStrand() ? Data::Strand::REVERSE : Data::Strand::FORWARD;
}

int32_t BamRecord::ReferenceId() const
{
    return impl_.ReferenceId();
}

Data::Position BamRecord::ReferenceStart() const
{
    return impl_.Position();
}

Data::Position BamRecord::ReferenceEnd() const
{
    // As htslib's bam_endpos, so that a region query finds what samtools
    // finds: a record covering no reference base (unmapped, no CIGAR, only
    // clips and insertions) still ends one past its position. The CIGAR words
    // are read through the checked layout first.
    const bam1_t* raw = impl_.RawData();
    // An unmapped record keeps a span of 0, which the max below raises to 1.
    int64_t span = 0;
    if (IsMapped()) {
        const std::vector<uint32_t> words = impl_.CigarWords();
        span = bam_cigar2rlen(static_cast<int>(words.size()), words.data());
    }
    // Example: a record at 100 with CIGAR 5S10M2I3D spans 13 reference bases and ends at 113. An
    // unmapped record at 100 ends at 101, and one at -1 ends at 0.
    return impl_.Checked32(raw->core.pos + std::max<int64_t>(span, 1), "reference end");
}

std::string BamRecord::ReferenceName() const
{
    if (!IsMapped())
        throw std::runtime_error{
            "[rellix] BAM record ERROR: unmapped record has no associated reference name"};
    return header_.SequenceName(ReferenceId());
}

uint8_t BamRecord::MapQuality() const
{
    return impl_.MapQuality();
}

// --- CIGAR ---

Data::Cigar BamRecord::CigarData(bool exciseAllClips) const
{
    Data::Cigar cigar = impl_.CigarData();
    if (exciseAllClips) {
        std::erase_if(cigar, [](const Data::CigarOperation& op) {
            return op.Type() == Data::CigarOperationType::SOFT_CLIP ||
                   op.Type() == Data::CigarOperationType::HARD_CLIP;
        });
    }
    return cigar;
}

// Sums the lengths of the matching operations over the stored CIGAR words. For 3D2I4D, BAM_CDEL
// gives 7 and BAM_CINS gives 2.
size_t BamRecord::CigarLengthOf(uint32_t operation) const
{
    size_t total = 0;
    for (const uint32_t word : impl_.CigarWords())
        if (bam_cigar_op(word) == operation) total += bam_cigar_oplen(word);
    return total;
}

size_t BamRecord::NumDeletedBases() const
{
    return CigarLengthOf(BAM_CDEL);
}

size_t BamRecord::NumInsertedBases() const
{
    return CigarLengthOf(BAM_CINS);
}

std::pair<size_t, size_t> BamRecord::NumMatchesAndMismatches() const
{
    return {NumMatches(), NumMismatches()};
}

size_t BamRecord::NumMatches() const
{
    return CigarLengthOf(BAM_CEQUAL);
}

size_t BamRecord::NumMismatches() const
{
    return CigarLengthOf(BAM_CDIFF);
}

void BamRecord::ResetCachedPositions() const
{
    // Both ends are reset together, since -1 in either one means the span is not worked out.
    alignedStart_ = -1;
    alignedEnd_ = -1;
}

}  // namespace BAM
}  // namespace Nuvora
