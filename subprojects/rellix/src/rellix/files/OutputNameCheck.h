#pragma once

#include <string>
#include <vector>

#include "utility/FileIdentity.h"

namespace Nuvora {
namespace BAM {

/// Checks a run makes of its output names before any work, so that no
/// output ever replaces one of the run's inputs or a device, and a run that
/// cannot write its outputs fails before hours of work instead of after.
/// Failures are std::runtime_error. An output named "-" (the standard
/// output) is never checked. Among the inputs "-" is the file of that name;
/// the standard input is an input only where the run reads it and adds it
/// (Utility::NamedFileIdentities::AddStream).
class OutputNameCheck {
public:
    /// Throws "<name> exists and is not a regular file" for an output name
    /// under which stands anything but a regular file or a symbolic link (a
    /// folder, FIFO, socket or device); a link is replaced by the output,
    /// never written through.
    static void CheckReplaceable(const std::string& output);

    /// Throws "output file <output> is the input file <input>" for the first
    /// output that is the same file as an input (Utility::FileIdentity: an
    /// existing file by device and inode, one not made yet by the folder it
    /// would be made in and its name, so an input's index that does not
    /// exist yet is matched too).
    static void CheckNotAnInput(const std::vector<std::string>& outputs,
                                const std::vector<std::string>& inputs);
    /// The same against inputs found once, for a run that checks many
    /// outputs or checks them one at a time as it goes, or that reads its
    /// standard input (named "stdin").
    static void CheckNotAnInput(const std::vector<std::string>& outputs,
                                const Utility::NamedFileIdentities& inputs);

    /// Both checks, for every output.
    static void Check(const std::vector<std::string>& outputs,
                      const std::vector<std::string>& inputs);
    static void Check(const std::vector<std::string>& outputs,
                      const Utility::NamedFileIdentities& inputs);
};

}  // namespace BAM
}  // namespace Nuvora
