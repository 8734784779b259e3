#pragma once

#include <string>
#include <vector>

namespace Nuvora {
namespace BAM {

/// Checks a run makes of its output names before any work, so that no
/// output ever replaces one of the run's inputs or a device, and a run that
/// cannot write its outputs fails before hours of work instead of after.
/// Failures are std::runtime_error. An output named "-" (the standard
/// output) is never checked; an input named "-" is the standard input.
class OutputNameCheck {
public:
    /// Throws "<name> exists and is not a regular file" for an output name
    /// under which stands anything but a regular file or a symbolic link (a
    /// folder, FIFO, socket or device); a link is replaced by the output,
    /// never written through.
    static void CheckReplaceable(const std::string& output);

    /// Throws "output file <output> is the input file <input>" for the first
    /// output that reaches the same file as an input (device and inode,
    /// links followed). Names that reach no file match nothing. An input "-"
    /// matches when the standard input is that regular file, and is named
    /// "stdin".
    static void CheckNotAnInput(const std::vector<std::string>& outputs,
                                const std::vector<std::string>& inputs);

    /// Both checks, for every output.
    static void Check(const std::vector<std::string>& outputs,
                      const std::vector<std::string>& inputs);
};

}  // namespace BAM
}  // namespace Nuvora
