#pragma once

#include <string>

#include "rellix/dataset/DataSetElement.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// True for an id with a URI scheme other than "file" ("https://host/x.bam",
/// "s3://bucket/x.bam"): it names no local path, so no directory is ever
/// joined to it.
bool HasUriScheme(const std::string& id);

/// The id resolved against the directory as FileUtilities::ResolvePath does
/// (a leading "file://" dropped, absolute and empty ids as they are); an id
/// with a URI scheme as it is.
std::string ResolveResourceId(const std::string& id, const std::string& directory);

/// The directory as the file system names it: absolute (a relative one
/// taken from the working directory, the empty text being "/"), with
/// symbolic links, "." and ".." resolved; a part that does not exist is
/// normalised by its name alone.
std::string RealDirectory(const std::string& directory);

/// Gives the directory to every ExternalResource and ExternalResources list
/// of the tree, the element itself included.
void SetResourceDirectories(DataSetElement& root, const std::string& directory);

/// Whether the two directories are the same one (by RealDirectory).
bool NamesSameDirectory(const std::string& a, const std::string& b);

/// Moves the relative "ResourceId"s of every element below the root (not
/// the root's own: the writer treats the same ones as paths) from one
/// directory to another, so that each keeps naming the same file. A
/// relative id is resolved against `from` and made absolute; absolute, empty
/// and URI ids stay as they are, and nothing changes when both name the same
/// directory (by RealDirectory).
///
/// Merges and loads rely on it: every relative id in a dataset's tree,
/// sub-datasets included, is relative to that dataset's path.
void RebaseResourceIds(DataSetElement& root, const std::string& from, const std::string& to);

/// As RebaseResourceIds, but each relative id is written relative to `to`
/// ("../data/a.bam"), as a document saved in `to` names it. Both sides are
/// compared as real paths (the file's directory and `to`), so that the id
/// still names the file when `to` is reached through a symbolic link.
void RelocateResourceIds(DataSetElement& root, const std::string& from, const std::string& to);

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
