#pragma once

#include <string>

namespace Nuvora {
namespace Tessel {

/// Replaces the file's contents by text, all or nothing: the text goes to a
/// fresh file beside the target, which is renamed over the target once it is
/// complete. Returns false, with the target untouched and nothing left
/// behind, when the file cannot be written; never throws.
bool WriteTextFile(const std::string& fileName, const std::string& text) noexcept;

}  // namespace Tessel
}  // namespace Nuvora
