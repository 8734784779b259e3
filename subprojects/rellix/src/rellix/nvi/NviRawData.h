#pragma once

#include <cstdint>
#include <string>

#include "rellix/nvi/NviBarcodeData.h"
#include "rellix/nvi/NviBasicData.h"
#include "rellix/nvi/NviMappedData.h"
#include "rellix/nvi/NviReferenceData.h"
#include "rellix/nvi/NviSectionFlag.h"

namespace Nuvora {
namespace BAM {

class DataSet;

/// A whole NVI index in memory: the file header's values and the four
/// sections by column. Nothing ties the column lengths to NumReads();
/// NviIndexIO::Save checks them when it writes.
class NviRawData {
public:
    static constexpr uint32_t kDefaultVersion = 0x00030002;

    /// An empty index: version 0x00030002, all three optional sections
    /// flagged, no reads, empty columns and no file name.
    NviRawData() = default;
    /// Loads the named file (NviIndexIO::Load); the stored file name stays
    /// empty.
    explicit NviRawData(const std::string& nviFile);
    /// Loads the named file and keeps its name as Filename().
    explicit NviRawData(std::string&& nviFile);
    /// The one index over all BAM files of the dataset
    /// (NviIndexIO::LoadFromDataSet).
    explicit NviRawData(const DataSet& dataset);

    /// The file the index was loaded from; empty when it was not loaded from
    /// one file.
    std::string Filename() const { return filename_; }

    uint32_t Version() const { return version_; }
    NviRawData& Version(uint32_t version);

    uint16_t Sections() const { return sections_; }
    NviRawData& Sections(uint16_t sections);
    /// True when any of the given bits is set.
    bool HasSection(NviSectionFlag flag) const;
    bool HasMappedData() const { return HasSection(NviSectionFlag::MAPPED); }
    bool HasReferenceData() const { return HasSection(NviSectionFlag::REFERENCE); }
    bool HasBarcodeData() const { return HasSection(NviSectionFlag::BARCODE); }

    uint32_t NumReads() const { return numReads_; }
    NviRawData& NumReads(uint32_t numReads);

    const NviBasicData& BasicData() const { return basicData_; }
    NviBasicData& BasicData() { return basicData_; }
    const NviMappedData& MappedData() const { return mappedData_; }
    NviMappedData& MappedData() { return mappedData_; }
    const NviReferenceData& ReferenceData() const { return referenceData_; }
    NviReferenceData& ReferenceData() { return referenceData_; }
    const NviBarcodeData& BarcodeData() const { return barcodeData_; }
    NviBarcodeData& BarcodeData() { return barcodeData_; }

private:
    std::string filename_;
    uint32_t version_ = kDefaultVersion;
    uint16_t sections_ = static_cast<uint16_t>(NviSectionFlag::MAPPED | NviSectionFlag::REFERENCE |
                                               NviSectionFlag::BARCODE);
    uint32_t numReads_ = 0;
    NviBarcodeData barcodeData_;
    NviMappedData mappedData_;
    NviReferenceData referenceData_;
    NviBasicData basicData_;
};

}  // namespace BAM
}  // namespace Nuvora
