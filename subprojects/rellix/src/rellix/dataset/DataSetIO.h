#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "rellix/dataset/DataSetBase.h"

namespace Nuvora {
namespace BAM {

/// Loading datasets from files and saving them as dataset XML.
///
/// A name is loaded by its extension, in any letter case: ".xml" is read as
/// dataset XML whose path is the file's directory, ".bam" becomes an alignment set
/// (coordinate-sorted) or a subread set listing the file, ".fofn" loads every name it lists
/// (relative to its own directory) and ".fasta" or ".fa" becomes a reference set listing the file,
/// which is not opened; all but XML get the working directory as path. Several names are loaded in
/// order and merged into the first (see DataSetBase::operator+=); every resource keeps the
/// directory of the document it was read from.
///
/// Failures are std::runtime_error (or the errors of the BAM file and XML
/// reader), "[rellix] dataset I/O ERROR: ..." naming the file.
class DataSetIO {
public:
    /// How deep FOFNs may list FOFNs: the outermost is level 1.
    static constexpr size_t MaxFofnDepth = 64;

    static std::unique_ptr<DataSetBase> FromUri(const std::string& name);
    /// An empty list fails. A FOFN that lists itself, directly or through
    /// other FOFNs, fails, as do FOFNs nested deeper than MaxFofnDepth. A FOFN
    /// reached a second time in one load, through another FOFN or the list,
    /// is skipped: its files were merged in the first time. Entries with a
    /// URI scheme ("https://...") are kept as they are.
    ///
    /// The files a FOFN lists take its place in the list: every dataset of
    /// the load, however deep its FOFN, is merged into the first one in one
    /// pass and becomes one sub-dataset, so that a load costs time and
    /// memory linear in the names whatever the nesting. Each FOFN must still
    /// hold datasets of one kind (its first's, or generic ones).
    static std::unique_ptr<DataSetBase> FromUris(const std::vector<std::string>& names);
    static std::unique_ptr<DataSetBase> FromXmlString(const std::string& xml);

    /// Every resource id names the file its resource names (see
    /// ExternalResource::Resolve): by path mode 0, unless the dataset was
    /// read from XML, as a full path; otherwise a relative id is rewritten
    /// relative to the saved file's real directory, and kept as stored when
    /// its resource's directory is that one.
    ///
    /// Writes the XML to a temporary file next to the target and renames it
    /// into place once every write and the close succeeded, so that a failed
    /// save (missing directory, full disk) leaves any previous file as it was
    /// and no partial file behind.
    static void ToFile(const DataSetBase& dataset, const std::string& filename, int32_t pathMode);
    static void ToFile(const std::unique_ptr<DataSetBase>& dataset, const std::string& filename,
                       int32_t pathMode);

    /// As ToFile, for a document read from the working directory: ids that
    /// ToFile would write relative are written as full paths, unless their
    /// resource's directory is the working one (see XmlWriter::ToStream).
    /// The stream's state afterwards is not examined.
    static void ToStream(const DataSetBase& dataset, std::ostream& out, int32_t pathMode);
    static void ToStream(const std::unique_ptr<DataSetBase>& dataset, std::ostream& out,
                         int32_t pathMode);
};

}  // namespace BAM
}  // namespace Nuvora
