/*
 * Fills the BasicData columns one record at a time from the shared row extraction.
 */
#include "rellix/nvi/NviBasicData.h"

#include "rellix/nvi/NviRecordValues.h"

namespace Nuvora {
namespace BAM {

NviBasicData::NviBasicData(size_t count)
{
    rgId.reserve(count);
    qStart.reserve(count);
    qEnd.reserve(count);
    holeNumber.reserve(count);
    readQual.reserve(count);
    ctxt_flag.reserve(count);
    fileOffset.reserve(count);
    fileNumber.reserve(count);
}

void NviBasicData::AddRecord(const BamRecord& record, int64_t offset)
{
    NviRow row;
    // All values are extracted into a row first, so a throw leaves every column the same length as
    // before.
    internal::TakeBasicValues(record, offset, row);
    rgId.push_back(row.rgId);
    qStart.push_back(row.qStart);
    qEnd.push_back(row.qEnd);
    holeNumber.push_back(row.holeNumber);
    readQual.push_back(row.readQual);
    ctxt_flag.push_back(row.ctxt_flag);
    fileOffset.push_back(row.fileOffset);
    // Each row gets file number 0; this column is never filled from the record.
    fileNumber.push_back(0);
}

}  // namespace BAM
}  // namespace Nuvora
