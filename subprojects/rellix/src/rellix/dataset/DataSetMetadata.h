#pragma once

#include <string>

#include "rellix/dataset/BioSamples.h"
#include "rellix/dataset/CollectionMetadata.h"
#include "rellix/dataset/DataSetElement.h"
#include "rellix/dataset/Provenance.h"

namespace Nuvora {
namespace BAM {

/// "DataSetMetadata": the record count and total length of a dataset, its
/// samples, provenance and the run metadata of its collection.
class DataSetMetadata : public internal::DataSetElement {
public:
    /// No children.
    DataSetMetadata();
    /// Children "TotalLength", then "NumRecords".
    DataSetMetadata(const std::string& numRecords, const std::string& totalLength);
    explicit DataSetMetadata(internal::FromInputXml tag);
    DataSetMetadata(const std::string& numRecords, const std::string& totalLength,
                    internal::FromInputXml tag);

    const std::string& NumRecords() const { return ChildText("NumRecords"); }
    std::string& NumRecords() { return ChildText("NumRecords"); }
    DataSetMetadata& NumRecords(const std::string& value);

    const std::string& TotalLength() const { return ChildText("TotalLength"); }
    std::string& TotalLength() { return ChildText("TotalLength"); }
    DataSetMetadata& TotalLength(const std::string& value);

    const BAM::BioSamples& BioSamples() const;
    BAM::BioSamples& BioSamples();
    DataSetMetadata& BioSamples(const BAM::BioSamples& samples);

    const BAM::Provenance& Provenance() const;
    BAM::Provenance& Provenance();
    DataSetMetadata& Provenance(const BAM::Provenance& provenance);

    /// The first element of the "Collections" child. The read form throws
    /// std::out_of_range when there is none; the mutable form appends
    /// "Collections" and a collection metadata element as needed.
    const BAM::CollectionMetadata& CollectionMetadata() const;
    BAM::CollectionMetadata& CollectionMetadata();
    DataSetMetadata& CollectionMetadata(const BAM::CollectionMetadata& metadata);

    /// Adds the other's "TotalLength" and "NumRecords" to these (an empty
    /// count counts as absent; the result has both children). Both pairs of
    /// counts are checked as unsigned decimal numbers whose sum fits 64 bits
    /// before anything changes; otherwise std::runtime_error.
    DataSetMetadata& operator+=(const DataSetMetadata& other);
    /// Throws what operator+= would throw, changing nothing.
    void CheckMerge(const DataSetMetadata& other) const;
};

namespace internal {

/// The shared empty metadata has both count children, empty, as a metadata
/// element that a dataset root appends has.
template <>
const DataSetMetadata& EmptyInstance<DataSetMetadata>();

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
