#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Nuvora {
namespace Utility {

/// Which file a name of a run leads to, so that a run can tell before any
/// work whether two of its names are one file: an output and an input, or
/// the log file and either.
///
/// A name that reaches a file is that file: device and inode, links
/// followed. A name that reaches no file yet is the path it would be created
/// under (its folders' links followed), so that two names of a file the run
/// is still to make match too. A run's "-" is the standard stream it stands
/// for (the standard input among inputs, the standard output among outputs):
/// the file or pipe open there. A terminal or another character device (such
/// as /dev/null) is no file a run could harm: it matches nothing.
class FileIdentity {
public:
    /// `name` as a plain file name; "-" too is a name here.
    explicit FileIdentity(const std::string& name);
    /// `name` as a run names its files: "-" is the file open on `dashStream`.
    FileIdentity(const std::string& name, int dashStream);

    /// True when both lead to one file.
    bool IsSameFileAs(const FileIdentity& other) const;

    /// The first of a run's `names` ("-" standing for `dashStream`) that is
    /// the same file as this one, as messages name it: "stdin" or "stdout"
    /// for "-". Nothing when none is.
    std::optional<std::string> FirstSameFileIn(const std::vector<std::string>& names,
                                               int dashStream) const;

private:
    std::optional<std::pair<dev_t, ino_t>> file_;  ///< the file the name reaches
    std::string futurePath_;                       ///< the path of a file not made yet
};

}  // namespace Utility
}  // namespace Nuvora
