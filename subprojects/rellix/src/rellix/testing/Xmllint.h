#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "rellix/testing/TempDirectory.h"

namespace Nuvora {
namespace BAM {
namespace testing {

/// What xmllint says of the file, run with --noout: empty when it reads the
/// file as well-formed, namespace-well-formed XML.
inline std::string XmllintSays(const std::string& file)
{
    const std::string said = file + ".xmllint";
    const int status =
        std::system(("xmllint --noout '" + file + "' > '" + said + "' 2>&1").c_str());
    std::string text = ReadFile(said);
    std::remove(said.c_str());
    if (status != 0 && text.empty()) text = "xmllint failed";
    return text;
}

/// What xmllint prints for the XPath expression evaluated on the file; the
/// expression must hold no double quote.
inline std::string XmllintXPath(const std::string& file, const std::string& expression)
{
    const std::string said = file + ".xpath";
    std::system(
        ("xmllint --xpath \"" + expression + "\" '" + file + "' > '" + said + "' 2>&1").c_str());
    std::string text = ReadFile(said);
    std::remove(said.c_str());
    return text;
}

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
