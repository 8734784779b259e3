#pragma once

#include <string>

namespace Nuvora {
namespace Selvo {

/// The program's version text.
inline const std::string ProgramVersion = "0.1.2";

/// The build's commit identifier: seven lower-case hexadecimal digits taken
/// from git when the build was configured, "0000000" without git.
std::string ProgramCommit();

/// Every version text of the program: "<version> (commit <commit>)".
std::string VersionText();

}  // namespace Selvo
}  // namespace Nuvora
