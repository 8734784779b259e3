#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rellix/testing/TempDirectory.h"

namespace Nuvora {
namespace BAM {
namespace testing {

/// Replaces field `field` (from 1) of line `line` (from 1) of a ".fai" file
/// with `value`, keeping every other line as it is.
inline void DamageFaiField(const std::string& fai, size_t line, size_t field,
                           const std::string& value)
{
    std::istringstream in{ReadFile(fai)};
    std::string out;
    size_t number = 0;
    for (std::string text; std::getline(in, text);) {
        if (++number == line) {
            std::vector<std::string> fields;
            std::istringstream cut{text};
            for (std::string f; std::getline(cut, f, '\t');) fields.push_back(f);
            fields.at(field - 1) = value;
            text.clear();
            for (const auto& f : fields) text += (text.empty() ? "" : "\t") + f;
        }
        out += text + '\n';
    }
    std::ofstream{fai, std::ios::trunc} << out;
}

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
