#pragma once

#include <string>

#include "rellix/testing/TempDirectory.h"

namespace Nuvora {
namespace BAM {
namespace testing {

/// A file of the rellix testdata folder.
inline std::string TestDataFile(const std::string& name)
{
    return std::string{TOVRA_SOURCE_DIR} + "/subprojects/rellix/src/rellix/testdata/" + name;
}

/// Copies a testdata file into the directory and returns the copy's name.
inline std::string CopyTestData(const TempDirectory& dir, const std::string& name,
                                const std::string& as = {})
{
    return dir.Write(as.empty() ? name : as, ReadFile(TestDataFile(name)));
}

/// The text of the exception a callable throws, or "" when it throws none.
template <typename Exception, typename F>
std::string ErrorOf(F&& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.what();
    }
    return {};
}

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
