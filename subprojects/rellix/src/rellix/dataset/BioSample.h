/*
 * A "BioSample" element in the SAMPLE_INFO namespace, identified by its "Name" attribute and
 * holding a "DNABarcodes" child. Read forms return the attribute, or an empty DNABarcodes, without
 * changing the element. Mutable forms add what they return when it is absent, and setters return
 * the sample so calls can be chained.
 */
#pragma once

#include <string>

#include "rellix/dataset/DNABarcodes.h"
#include "rellix/dataset/DataSetElement.h"

namespace Nuvora {
namespace BAM {

/// "BioSample": one sample of the reads, with its barcodes.
class BioSample : public internal::DataSetElement {
public:
    explicit BioSample(const std::string& name)
        : DataSetElement{"BioSample", SchemaNamespace::SAMPLE_INFO}
    {
        Name(name);
    }
    // Sets "Name" after the base is built, so a sample read from XML also takes its name from this
    // argument.
    BioSample(const std::string& name, internal::FromInputXml tag)
        : DataSetElement{"", tag, SchemaNamespace::SAMPLE_INFO}
    {
        Name(name);
    }

    const std::string& Name() const { return Attribute("Name"); }
    std::string& Name() { return Attribute("Name"); }
    BioSample& Name(const std::string& value)
    {
        SetAttribute("Name", value);
        return *this;
    }

    const BAM::DNABarcodes& DNABarcodes() const
    {
        return ChildOrEmpty<BAM::DNABarcodes>("DNABarcodes");
    }
    // Returns the existing "DNABarcodes" child, or adds one when there is none.
    BAM::DNABarcodes& DNABarcodes() { return ChildByLabel<BAM::DNABarcodes>("DNABarcodes"); }
    BioSample& DNABarcodes(const BAM::DNABarcodes& barcodes)
    {
        SetChild("DNABarcodes", barcodes);
        return *this;
    }
};

}  // namespace BAM
}  // namespace Nuvora
