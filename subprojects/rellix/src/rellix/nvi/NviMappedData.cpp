/*
 * Stores the MappedData section as parallel columns with one entry per record. AddRecord fills a
 * scratch NviRow through internal::TakeMappedValues and then appends each field to its column. The
 * indel helpers read one row back across six of those columns.
 */
#include "rellix/nvi/NviMappedData.h"

#include "rellix/nvi/NviRecordValues.h"

namespace Nuvora {
namespace BAM {

NviMappedData::NviMappedData(size_t count)
{
    tId.reserve(count);
    tStart.reserve(count);
    tEnd.reserve(count);
    aStart.reserve(count);
    aEnd.reserve(count);
    revStrand.reserve(count);
    nM.reserve(count);
    nMM.reserve(count);
    mapQV.reserve(count);
}

std::pair<uint32_t, uint32_t> NviMappedData::DeletedAndInsertedBasesAt(size_t row) const
{
    const uint32_t queryStart = aStart.at(row);
    const uint32_t queryEnd = aEnd.at(row);
    const uint32_t refStart = tStart.at(row);
    const uint32_t refEnd = tEnd.at(row);
    const uint32_t matches = nM.at(row);
    const uint32_t mismatches = nMM.at(row);
    // Example: tStart 100, tEnd 150, nM 45 and nMM 3 give 50 - 48 = 2 deleted bases. aStart 0 and
    // aEnd 60 give 12 inserted bases. When the matches exceed a span, the unsigned subtraction
    // wraps.
    const uint32_t deleted = refEnd - refStart - matches - mismatches;
    const uint32_t inserted = queryEnd - queryStart - matches - mismatches;
    return {deleted, inserted};
}

void NviMappedData::AddRecord(const BamRecord& record)
{
    NviRow row;
    internal::TakeMappedValues(record, row);
    tId.push_back(row.tId);
    tStart.push_back(row.tStart);
    tEnd.push_back(row.tEnd);
    aStart.push_back(row.aStart);
    aEnd.push_back(row.aEnd);
    revStrand.push_back(row.revStrand);
    nM.push_back(row.nM);
    nMM.push_back(row.nMM);
    mapQV.push_back(row.mapQV);
}

}  // namespace BAM
}  // namespace Nuvora
