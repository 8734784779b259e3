/*
 * Implements FastaSequence: its constructor trims both texts through TrimWhitespace, while its
 * setters store values unchanged.
 */
#include "rellix/fastx/FastaSequence.h"

#include <algorithm>
#include <cctype>

namespace Nuvora {
namespace BAM {
namespace internal {

void TrimWhitespace(std::string& text)
{
    // Casting to unsigned char keeps std::isspace defined for bytes that a plain char holds as
    // negative.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)); };
    const auto lastKept = std::find_if_not(text.rbegin(), text.rend(), isSpace);
    // Erasing the tail first spares the front erase from shifting characters that would be dropped
    // anyway; an all-space text is emptied here, so the second erase removes nothing.
    text.erase(lastKept.base(), text.end());
    const auto firstKept = std::find_if_not(text.begin(), text.end(), isSpace);
    text.erase(text.begin(), firstKept);
}

}  // namespace internal

FastaSequence::FastaSequence(std::string name, std::string bases)
    : name_{std::move(name)}, bases_{std::move(bases)}
{
    internal::TrimWhitespace(name_);
    internal::TrimWhitespace(bases_);
}

FastaSequence& FastaSequence::Name(std::string name)
{
    name_ = std::move(name);
    return *this;
}

FastaSequence& FastaSequence::Bases(std::string bases)
{
    bases_ = std::move(bases);
    return *this;
}

}  // namespace BAM
}  // namespace Nuvora
