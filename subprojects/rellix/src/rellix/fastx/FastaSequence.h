#pragma once

#include <string>

namespace Nuvora {
namespace BAM {

/// One FASTA record: a name and its bases.
class FastaSequence {
public:
    FastaSequence() = default;

    /// Stores both texts without leading and trailing white space; white
    /// space inside them stays.
    FastaSequence(std::string name, std::string bases);

    const std::string& Name() const { return name_; }
    /// Stores the name unchanged.
    FastaSequence& Name(std::string name);

    const std::string& Bases() const { return bases_; }
    /// Stores the bases unchanged.
    FastaSequence& Bases(std::string bases);

    friend bool operator==(const FastaSequence&, const FastaSequence&) = default;

private:
    std::string name_;
    std::string bases_;
};

namespace internal {

/// Removes leading and trailing white space in place.
void TrimWhitespace(std::string& text);

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
