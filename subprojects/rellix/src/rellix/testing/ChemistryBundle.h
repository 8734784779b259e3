#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rellix/testing/ScopedEnvironmentVariable.h"
#include "rellix/testing/TempDirectory.h"

namespace Nuvora {
namespace BAM {
namespace testing {

/// One "Mapping" element of a chemistry bundle file.
inline std::string MappingXml(const std::string& bindingKit, const std::string& sequencingKit,
                              const std::string& version, const std::string& chemistry)
{
    return "<Mapping><BindingKit>" + bindingKit + "</BindingKit><SequencingKit>" + sequencingKit +
           "</SequencingKit><SoftwareVersion>" + version +
           "</SoftwareVersion><SequencingChemistry>" + chemistry +
           "</SequencingChemistry></Mapping>\n";
}

/// A "MappingTable" document of the given Mapping elements.
inline std::string MappingTableXml(const std::string& mappings)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MappingTable>\n" + mappings +
           "</MappingTable>\n";
}

/// A fresh bundle directory named by ZEPH_CHEMISTRY_BUNDLE_DIR while the
/// object lives; the variable's former value comes back afterwards.
class ChemistryBundle {
public:
    /// The directory holds "chemistry.xml" with this content, or no file.
    explicit ChemistryBundle(const std::optional<std::string>& xml)
    {
        if (xml) dir_.Write("chemistry.xml", *xml);
    }

    std::string Directory() const { return dir_.Path().string(); }
    std::string File() const { return dir_.File("chemistry.xml"); }
    void Write(const std::string& xml) const { dir_.Write("chemistry.xml", xml); }

private:
    TempDirectory dir_;
    ScopedEnvironmentVariable variable_{"ZEPH_CHEMISTRY_BUNDLE_DIR", dir_.Path().string()};
};

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
