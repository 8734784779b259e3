/*
 * Fills the BarcodeData columns one record at a time through the shared row extraction with the
 * Checked quality fit, so a failing record throws before any column grows.
 */
#include "rellix/nvi/NviBarcodeData.h"

#include "rellix/nvi/NviRecordValues.h"

namespace Nuvora {
namespace BAM {

NviBarcodeData::NviBarcodeData(size_t count)
{
    bc_forward.reserve(count);
    bc_reverse.reserve(count);
    bc_qual.reserve(count);
}

void NviBarcodeData::AddRecord(const BamRecord& record)
{
    NviRow row;
    internal::TakeBarcodeValues(record, internal::BarcodeQualityFit::Checked, row);
    bc_forward.push_back(row.bc_forward);
    bc_reverse.push_back(row.bc_reverse);
    bc_qual.push_back(row.bc_qual);
}

}  // namespace BAM
}  // namespace Nuvora
