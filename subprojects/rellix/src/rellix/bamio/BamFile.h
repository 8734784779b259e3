#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "rellix/header/BamHeader.h"

namespace Nuvora {
namespace BAM {

class TempFile;

/// A BAM file on disk that passed its checks when the object was made: htslib
/// opens it, its format is BAM, its BGZF end-of-file block is present (or the
/// input cannot be seeked to check it), and its header parses. The file is
/// closed again right away; the object keeps only the name and the header.
///
/// Besides the header and its references, it names, checks and builds the
/// file's BAI index (the file name followed by ".bai") and names and checks
/// builds its NVI index (followed by ".nvi").
///
/// Failures are std::runtime_error "[rellix] BAM file ERROR: ..." naming the
/// file. A moved-from object may only be destroyed or assigned to.
class BamFile {
public:
    /// Opens and checks the file and reads its header.
    explicit BamFile(std::string filename);

    /// A copy opens the file again, with every check and a header of its own:
    /// a file replaced on disk in between gives the copy the new header.
    BamFile(const BamFile& other);
    BamFile& operator=(const BamFile& other);
    BamFile(BamFile&& other) noexcept;
    BamFile& operator=(BamFile&& other) noexcept;
    ~BamFile();

    /// The name as given.
    const std::string& Filename() const;

    /// A handle sharing this object's header.
    BamHeader Header() const;

    /// True when the header carries an nv format version.
    bool IsNuvoraBam() const;

    /// Opens the file again and tells whether its end-of-file block is there;
    /// false for the standard input ("-"), which is not opened.
    bool HasEOF() const;

    bool HasReference(const std::string& name) const;
    /// Unknown names throw as BamHeader::SequenceId does.
    int32_t ReferenceId(const std::string& name) const;
    std::string ReferenceName(int32_t id) const;
    /// The LN text as a number (its low 32 bits). A text that is not a number
    /// throws std::invalid_argument, one beyond the unsigned long range
    /// std::out_of_range.
    uint32_t ReferenceLength(int32_t id) const;
    uint32_t ReferenceLength(const std::string& name) const;

    std::string StandardIndexFilename() const;
    bool StandardIndexExists() const;
    /// True when the BAI file was modified no earlier than the BAM file
    /// (whole seconds, so equal times count as newer). A missing file throws.
    bool StandardIndexIsNewer() const;
    /// Builds the BAI index next to the file, replacing an existing one only
    /// once the new one is complete (a link under the index name is replaced,
    /// not written through).
    void CreateStandardIndex() const;
    /// Builds the BAI index into `index`, which this creates; moving it into
    /// place is left to the caller, who may have other files to move first.
    /// A failed build removes the temporary file.
    void CreateStandardIndex(TempFile& index) const;
    /// Builds the BAI index only when there is none; an existing index is
    /// kept even when it is older than the file.
    void EnsureStandardIndexExists() const;

    std::string NviFilename() const;
    bool NviFileExists() const;
    /// As StandardIndexIsNewer, for the NVI file.
    bool NviFileIsNewer() const;
    /// Builds the NVI index next to the file (compression level -1, 4
    /// threads), replacing an existing one only once the new one is complete.
    /// A failed build leaves no index of its own.
    void CreateNviFile() const;
    /// Builds the NVI index only when there is none; an existing index is
    /// kept even when it is older than the file.
    void EnsureNviFileExists() const;

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

}  // namespace BAM
}  // namespace Nuvora
