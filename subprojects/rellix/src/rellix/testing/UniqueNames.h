#pragma once

#include <string>

namespace Nuvora {
namespace BAM {
namespace testing {

/// The text with the six random characters that end each temporary
/// (".tmp.") or set-aside (".previous.") name shown as "XXXXXX", so that
/// messages and names can be compared whole. Tests only.
inline std::string MaskUnique(std::string text)
{
    for (const std::string marker : {".tmp.", ".previous."}) {
        for (size_t at = text.find(marker); at != std::string::npos;
             at = text.find(marker, at + 1)) {
            const size_t start = at + marker.size();
            if (start + 6 <= text.size()) text.replace(start, 6, "XXXXXX");
        }
    }
    return text;
}

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
