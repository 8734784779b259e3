/*
 * Models one barcode as a dataset element labelled "DNABarcode" in the sample-info namespace, with
 * its name and unique id kept as attributes. Each constructor sets both attributes after the base
 * is built. The name-only forms first draw the id from internal::NewUniqueId.
 */
#pragma once

#include <string>

#include "rellix/dataset/DataSetElement.h"

namespace Nuvora {
namespace BAM {

/// "DNABarcode": one barcode of a sample, by name and unique id.
class DNABarcode : public internal::DataSetElement {
public:
    /// Draws a new unique id; throws the identifier generator's error.
    explicit DNABarcode(const std::string& name) : DNABarcode{name, internal::NewUniqueId()} {}
    DNABarcode(const std::string& name, const std::string& uniqueId)
        : DataSetElement{"DNABarcode", SchemaNamespace::SAMPLE_INFO}
    {
        Name(name);
        UniqueId(uniqueId);
    }
    DNABarcode(const std::string& name, internal::FromInputXml tag)
        : DNABarcode{name, internal::NewUniqueId(), tag}
    {
    }
    // The input-XML form passes the base an empty label, together with the tag, where the
    // program-built form passes "DNABarcode".
    DNABarcode(const std::string& name, const std::string& uniqueId, internal::FromInputXml tag)
        : DataSetElement{"", tag, SchemaNamespace::SAMPLE_INFO}
    {
        Name(name);
        UniqueId(uniqueId);
    }

    const std::string& Name() const { return Attribute("Name"); }
    std::string& Name() { return Attribute("Name"); }
    DNABarcode& Name(const std::string& value) { return Set("Name", value); }

    const std::string& UniqueId() const { return Attribute("UniqueId"); }
    std::string& UniqueId() { return Attribute("UniqueId"); }
    DNABarcode& UniqueId(const std::string& value) { return Set("UniqueId", value); }

private:
    // Both setters go through here, so each returns this barcode and calls can be chained.
    DNABarcode& Set(const std::string& attribute, const std::string& value)
    {
        SetAttribute(attribute, value);
        return *this;
    }
};

}  // namespace BAM
}  // namespace Nuvora
