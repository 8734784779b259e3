#pragma once

#include <exception>
#include <string>

namespace Nuvora {
namespace BAM {

/// A combination of kits and basecaller version that no chemistry table
/// knows.
class InvalidSequencingChemistryException : public std::exception {
public:
    InvalidSequencingChemistryException(std::string bindingKit, std::string sequencingKit,
                                        std::string basecallerVersion);
    ~InvalidSequencingChemistryException() override;

    const char* what() const noexcept override { return message_.c_str(); }

    const std::string& BindingKit() const noexcept { return bindingKit_; }
    const std::string& SequencingKit() const noexcept { return sequencingKit_; }
    /// As passed to the lookup, not cut to major.minor.
    const std::string& BasecallerVersion() const noexcept { return basecallerVersion_; }

private:
    std::string bindingKit_;
    std::string sequencingKit_;
    std::string basecallerVersion_;
    std::string message_;
};

/// The sequencing chemistry of a binding kit, sequencing kit and basecaller
/// version, matched exactly against the major.minor part of the version:
/// first in the bundle table (BundleChemistryTable), then in the built-in one.
///
/// Throws std::runtime_error for a version without a minor part,
/// InvalidSequencingChemistryException when neither table has the
/// combination, and BundleChemistryMappingException when a named bundle
/// cannot be read (the built-in table is then not consulted).
std::string ChemistryLookup(const std::string& bindingKit, const std::string& sequencingKit,
                            const std::string& basecallerVersion);

}  // namespace BAM
}  // namespace Nuvora
