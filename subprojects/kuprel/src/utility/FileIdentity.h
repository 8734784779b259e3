#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Nuvora {
namespace Utility {

/// Which file a name of a run leads to, so that a run can tell before any
/// work whether two of its names are one file: an output and an input, or
/// the log file and either. The file system says it, never the text of the
/// name.
///
/// A name that reaches a file is that file: device and inode, links
/// followed. A name that reaches no file yet is the folder it would be made
/// in, as the system finds it (a stat of the name's folder part, so "..",
/// links, bind mounts and a working folder that was removed resolve as they
/// do when the file is opened), by device and inode, and its last part; a
/// link there, dangling or a chain, is followed to where its file would be
/// made (LinkedFileName). So every spelling of a file the run is still to
/// make matches: "x", "./x", "$PWD/x", "sub/../x", "alias/x" with "alias" a
/// bind mount of the folder, a link to "x". A name whose folder the system
/// cannot reach (a missing or unsearchable folder, a loop of links) matches
/// nothing: nothing can be made there, and opening it fails with its reason.
/// Every name is a file name, "-" too (the file of that name in the working
/// folder): a standard stream is one of a run's files only where the run
/// reads or writes it, and it is then the file or pipe open on it
/// (OfStream). A terminal or another character device (such as /dev/null)
/// is no file a run could harm: it matches nothing.
class FileIdentity {
public:
    explicit FileIdentity(const std::string& name);

    /// The file or pipe open on the descriptor `stream`.
    static FileIdentity OfStream(int stream);

    /// True when both lead to one file.
    bool IsSameFileAs(const FileIdentity& other) const;

private:
    FileIdentity() = default;

    /// A file not made yet: its folder's device and inode, and its last part.
    using FutureFile = std::tuple<dev_t, ino_t, std::string>;

    std::optional<std::pair<dev_t, ino_t>> file_;  ///< the file the name reaches
    std::optional<FutureFile> futureFile_;         ///< where a file not made yet would be
};

/// The name of the file that the links at the last part of `name` lead to:
/// each link's target, a relative one taken from the link's folder (the
/// folder part of the name that reached it, so the system resolves it as it
/// resolves the link). `name` itself when its last part is no link; a link
/// whose target cannot be read, or the last name reached after as many
/// links as the system follows, ends the chain. Tools look for an index
/// beside the name they are given, so a file reached through a link has
/// two sets of index names: those of the link and those of this name.
std::string LinkedFileName(const std::string& name);

/// The names an index of the file `name` may stand beside: `name` itself
/// and, when it is a link, the file its links lead to (LinkedFileName).
std::vector<std::string> IndexedNamesOf(const std::string& name);

/// The standard stream, error (STDERR_FILENO) before output
/// (STDOUT_FILENO), whose open file `name` leads to (FileIdentity): a run
/// that writes to that file must write through the stream, appending, or it
/// would empty what the stream already holds ("/dev/stderr", "/dev/fd/2",
/// or the file by its own name while "2>>file" appends to it). Nothing when
/// `name` is neither's file, or the stream is a terminal or another device.
std::optional<int> StandardStreamWritingTo(const std::string& name);

/// A run's names with the files they lead to, each found once, so that many
/// names can be compared with them at the cost of one look-up each.
class NamedFileIdentities {
public:
    /// `names` as file names, "-" too.
    explicit NamedFileIdentities(const std::vector<std::string>& names);

    /// Adds, after the names, the standard stream `stream` that the run reads
    /// or writes (FileIdentity::OfStream), named "stdin" or "stdout" in
    /// messages.
    NamedFileIdentities& AddStream(int stream);

    /// The first of the names that is the same file as `file`, as messages
    /// name it. Nothing when none is.
    std::optional<std::string> FirstSameFileAs(const FileIdentity& file) const;

private:
    std::vector<std::pair<std::string, FileIdentity>> files_;  ///< message name, identity
};

}  // namespace Utility
}  // namespace Nuvora
