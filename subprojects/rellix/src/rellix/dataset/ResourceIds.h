#pragma once

#include <functional>
#include <string>

#include "rellix/dataset/DataSetElement.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// True for an id with a URI scheme other than "file" ("https://host/x.bam",
/// "s3://bucket/x.bam"): it names no local path, so no directory is ever
/// joined to it.
bool HasUriScheme(const std::string& id);

/// True for an id that names a file relative to some directory: not empty,
/// not absolute (after a leading "file://"), of no other URI scheme.
bool IsRelativeId(const std::string& id);

/// The id resolved against the directory as FileUtilities::ResolvePath does
/// (a leading "file://" dropped, absolute and empty ids as they are); an id
/// with a URI scheme as it is.
std::string ResolveResourceId(const std::string& id, const std::string& directory);

/// The directory as the file system names it: absolute (a relative one
/// taken from the working directory, the empty text being "/"), with
/// symbolic links, "." and ".." resolved; a part that does not exist is
/// normalised by its name alone.
std::string RealDirectory(const std::string& directory);

/// Called with a "ResourceId" value, which it may change, and the directory
/// that the id is relative to.
using ResourceIdVisitor = std::function<void(std::string& id, const std::string& directory)>;

/// Brings the resources of the tree (the root included) into a dataset:
/// each one that has no directory yet takes the directory of the nearest
/// resource above it, `directory` when there is none (see
/// ExternalResource::Directory). Calls the visitor, when given, with every
/// "ResourceId" below the root and the directory it is relative to: its
/// resource's for a resource or a file index, else the nearest resource's
/// above it, else `directory`. A loop rather than recursion: documents may
/// nest deeply.
void TakeInResources(DataSetElement& root, const std::string& directory,
                     const ResourceIdVisitor& visit = {});

/// Gives every relative "ResourceId" below the root (not the root's own: the
/// writer treats that one as stored) the text that names the same file from
/// the real directory `to`, as a document saved there names it: relative to
/// `to` ("../run1/a.bam"), compared as real paths so that it holds when `to`
/// is reached through a symbolic link; as stored when its directory is `to`.
void RelocateResourceIds(DataSetElement& root, const std::string& rootDirectory,
                         const std::string& to);

/// Gives every "ResourceId" below the root its absolute form, resolved
/// against its directory (ResolveResourceId).
void ResolveResourceIds(DataSetElement& root, const std::string& rootDirectory);

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
