#pragma once

#include <string>

#include "rellix/dataset/DataSetElement.h"

namespace Nuvora {
namespace BAM {

class DataSetBase;

namespace internal {

/// True for an id with a URI scheme other than "file" ("https://host/x.bam",
/// "s3://bucket/x.bam"): it names no local path, so no directory is ever
/// joined to it.
bool HasUriScheme(const std::string& id);

/// True for an id that names a file relative to some directory: not empty,
/// not absolute (after a leading "file://"), of no other URI scheme.
bool IsRelativeId(const std::string& id);

/// The one resolution of resource ids, for every reader, accessor and
/// writer: the id resolved against the directory as
/// FileUtilities::ResolvePath does (a leading "file://" dropped, absolute and
/// empty ids as they are); an id with a URI scheme as it is.
std::string ResolveResourceId(const std::string& id, const std::string& directory);

/// The directory as the file system names it: absolute (a relative one
/// taken from the working directory, the empty text being "/"), with
/// symbolic links, "." and ".." resolved; a part that does not exist is
/// normalised by its name alone.
std::string RealDirectory(const std::string& directory);

/// Gives the resources of a subtree that enters a resource list, the
/// subtree's root included, their directories (see
/// ExternalResource::Directory): each one that has none takes the directory
/// of the nearest resource or dataset above it in the subtree, `directory`
/// at the top. A resource that has one keeps it. Lists in the subtree take
/// the directory of their place (ExternalResources::Home) when they have
/// none. A loop rather than recursion: documents may nest deeply.
void EnterResources(DataSetElement& subtree, const std::string& directory);

/// Gives a document just read the directory it was read from: the path of
/// its root and of every dataset below it, and the directory of every
/// resource in it.
void PlaceDocument(DataSetBase& root, const std::string& directory);

/// Rewrites every "ResourceId" below the root (not the root's own, which is
/// written as stored) so that the document names the same files as the
/// dataset does when it is read from `readFrom`, the real directory of the
/// file it is saved as, or the working directory for a stream; a relative id
/// is relative to its resource's directory, or for an element of no
/// resource to its dataset's path. With full paths (path mode 0, unless the
/// dataset was read from an XML file) every id is resolved. Otherwise an id
/// whose directory is `readFrom` stays as stored; other relative ids are
/// written relative to `readFrom` when `relative` (a file: "../run1/a.bam",
/// compared as real paths so that it holds when the file's directory is
/// reached through a symbolic link), else resolved (a stream, whose reader's
/// working directory is not known).
void WriteResourceIdsFor(DataSetBase& root, bool fullPaths, const std::string& readFrom,
                         bool relative);

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
