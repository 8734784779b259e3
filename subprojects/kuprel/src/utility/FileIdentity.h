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
/// followed. A name that reaches no file yet is the absolute path it would
/// be created under, walked as the system walks it: from the working folder
/// when relative, every folder's link followed, ".." taken from where the
/// walk is (so "sub/.." with "sub" a link is the link target's parent), and
/// a link, or a chain of links, to a file not made yet followed to where
/// that file would be made. So every spelling of a file the run is still to
/// make matches: "x", "./x", "$PWD/x", "sub/../x", a link to "x". A walk
/// that cannot go on (a missing or unsearchable folder, a loop of links) is
/// the path where it stopped followed by the rest of the name as written:
/// spellings that stop at one place with one rest still match, and no two
/// places ever do; nothing can be written through such a name anyway. A
/// run's "-" is the standard stream it stands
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

/// A run's names with the files they lead to, each found once, so that many
/// names can be compared with them at the cost of one look-up each.
class NamedFileIdentities {
public:
    /// `names` as a run names its files ("-" standing for `dashStream`).
    NamedFileIdentities(const std::vector<std::string>& names, int dashStream);

    /// The first of the names that is the same file as `file`, as messages
    /// name it: "stdin" or "stdout" for "-". Nothing when none is.
    std::optional<std::string> FirstSameFileAs(const FileIdentity& file) const;

private:
    std::vector<std::pair<std::string, FileIdentity>> files_;  ///< message name, identity
};

}  // namespace Utility
}  // namespace Nuvora
