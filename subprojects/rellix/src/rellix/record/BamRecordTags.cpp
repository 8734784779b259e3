#include "rellix/record/BamRecord.h"

// The typed tag accessors of BamRecord: one presence test, getter and setter
// per known tag, so that callers never see tag names or storage forms.

namespace Nuvora {
namespace BAM {

// --- storing ---

bool BamRecord::HasTagValue(RecordTag tag) const
{
    return impl_.HasTag(tag) && !impl_.TagValue(tag).IsNull();
}

BamRecord& BamRecord::PutTag(RecordTag tag, const Tag& value)
{
    if (impl_.HasTag(tag))
        impl_.EditTag(tag, value);
    else
        impl_.AddTag(tag, value);
    return *this;
}

// --- presence ---

bool BamRecord::HasHoleNumber() const
{
    return HasTagValue(RecordTag::ZM);
}
bool BamRecord::HasQueryEnd() const
{
    return impl_.HasTag(RecordTag::QE);
}
bool BamRecord::HasQueryStart() const
{
    return impl_.HasTag(RecordTag::QS);
}

}  // namespace BAM
}  // namespace Nuvora
