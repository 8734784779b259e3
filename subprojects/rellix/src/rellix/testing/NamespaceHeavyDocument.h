#pragma once

#include <cstddef>
#include <string>

namespace Nuvora {
namespace BAM {
namespace testing {

/// A dataset document heavy with namespace declarations: the root declares
/// `count` prefixes, p0 to p<count - 1> for urn:p0 and so on, and each of
/// `count` elements below it, element i named p<i>:E, declares a prefix of
/// its own, q<i> for urn:q<i>, which its attribute q<i>:a (value i) uses.
inline std::string NamespaceHeavyDocument(const size_t count)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DataSet";
    for (size_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        xml += " xmlns:p" + n + "=\"urn:p" + n + "\"";
    }
    xml += ">\n";
    for (size_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        xml += "<p" + n + ":E xmlns:q" + n + "=\"urn:q" + n + "\" q" + n + ":a=\"" + n + "\"/>\n";
    }
    return xml + "</DataSet>\n";
}

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
