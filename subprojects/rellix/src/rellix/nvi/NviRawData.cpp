/*
 * Constructs NVI indexes by loading them through NviIndexIO and offers chainable setters for the
 * header values. HasSection tests the sections bitmask.
 */
#include "rellix/nvi/NviRawData.h"

#include "rellix/nvi/NviIndexIO.h"

namespace Nuvora {
namespace BAM {

NviRawData::NviRawData(const std::string& nviFile)
{
    // This overload stores no name, so Filename() stays empty.
    NviIndexIO::Load(*this, nviFile);
}

NviRawData::NviRawData(std::string&& nviFile) : filename_{std::move(nviFile)}
{
    // filename_ is initialised before the body runs, so Load gets the moved name.
    NviIndexIO::Load(*this, filename_);
}

NviRawData::NviRawData(const DataSet& dataset)
{
    NviIndexIO::LoadFromDataSet(*this, dataset);
}

NviRawData& NviRawData::Version(uint32_t version)
{
    version_ = version;
    return *this;
}

NviRawData& NviRawData::Sections(uint16_t sections)
{
    sections_ = sections;
    return *this;
}

bool NviRawData::HasSection(NviSectionFlag flag) const
{
    return (sections_ & static_cast<uint16_t>(flag)) != 0;
}

NviRawData& NviRawData::NumReads(uint32_t numReads)
{
    numReads_ = numReads;
    return *this;
}

}  // namespace BAM
}  // namespace Nuvora
