#pragma once

#include <htslib/sam.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rellix/header/ProgramRecord.h"
#include "rellix/header/ReadGroupRecord.h"
#include "rellix/header/SequenceRecord.h"

namespace Nuvora {
namespace BAM {

class DataSet;

/// A SAM/BAM header: the @HD values, the sequence dictionary, read groups,
/// programs and comments.
///
/// A handle: copies share one header, so a change through one copy is seen
/// through all (a reader, its records and a writer hold the same header);
/// DeepCopy() makes an independent one. Setters, adders and clearers return
/// the header so that calls chain.
///
/// Read groups are kept by base ID (the ID before any "/" barcode suffix), at
/// most one per base ID, and every ID argument is reduced to its base ID
/// before a lookup. Sequences keep their order and unique names; programs are
/// kept by ID.
class BamHeader {
public:
    /// An empty header.
    BamHeader();

    /// Parses SAM header text. A second @SQ line with a known name and a
    /// second @RG line with a known base ID are dropped; a second @PG line
    /// with a known ID replaces the first; lines of other kinds, and lines of
    /// four characters or fewer, are ignored. A failure of a line's parser or
    /// of the nv check throws, and no header results.
    explicit BamHeader(const std::string& samHeaderText);

    /// The merged header of a list: the first header itself (sharing its
    /// data, so every handle on it sees the result) with each further header
    /// merged in with operator+=, in order. Throws std::runtime_error for an
    /// empty list and the first failing merge's error.
    explicit BamHeader(const std::vector<BamHeader>& headers);
    /// The merged header of BAM files: each is opened as a BamFile (with all
    /// its checks, the first failure ending the construction), and the
    /// headers are merged in list order as above. An empty list throws "[rellix] BAM header
    /// merging ERROR: no input filenames provided". Pass a
    /// std::vector<std::string>: a braced list of string literals is
    /// ambiguous with the SAM-text constructor and does not compile.
    explicit BamHeader(const std::vector<std::string>& filenames);
    /// The merged header of a dataset's BAM files (DataSet::BamFilenames, in
    /// resource order), as above; a dataset without BAM resources throws the
    /// empty-list error.
    explicit BamHeader(const DataSet& dataset);

    /// A new header holding copies of everything in this one.
    BamHeader DeepCopy() const;

    /// True when VN, SO and nv are empty and there are no sequences, read
    /// groups, programs or comments.
    bool Empty() const;

    /// The header as SAM text: the @HD line, then @SQ lines in order, @RG
    /// lines by ascending base ID, @PG lines by ascending ID and @CO lines in
    /// order, each ended by "\n". An empty VN prints the linked htslib's
    /// version, an empty SO "unknown" and an empty nv the current format
    /// version.
    std::string ToSam() const;

    // --- merging ---

    /// Merges the other header into this one when the two are compatible:
    /// equal SO texts, both nv versions at least BamFormatVersion::Minimum,
    /// and for SO "coordinate" equal @SQ lists. Then the other's read groups
    /// under new base IDs and programs under new IDs are added and its
    /// comments appended; this header's @HD values and sequences stay.
    ///
    /// Incompatible headers throw one std::runtime_error listing every failed
    /// check; an nv text that is not a version throws its parse error. Either
    /// way this header is left unchanged.
    BamHeader& operator+=(const BamHeader& other);

    /// A deep copy of this header with the other merged in; neither changes.
    BamHeader operator+(const BamHeader& other) const;

    // --- @HD ---

    std::string Version() const;
    BamHeader& SetVersion(std::string version);
    std::string SortOrder() const;
    BamHeader& SetSortOrder(std::string sortOrder);
    std::string NuvoraBamVersion() const;
    /// Stores the text, then throws std::runtime_error when it is not a format
    /// version or names one older than BamFormatVersion::Minimum (the text
    /// stays stored).
    BamHeader& SetNuvoraBamVersion(std::string version);

    // --- sequences ---

    bool HasSequence(const std::string& name) const;
    size_t NumSequences() const;
    /// Throws std::runtime_error for an unknown name.
    int32_t SequenceId(const std::string& name) const;
    /// Positions outside the list throw std::out_of_range.
    SequenceRecord Sequence(int32_t id) const;
    /// An unknown name gives an empty record.
    SequenceRecord Sequence(const std::string& name) const;
    std::string SequenceName(int32_t id) const;
    /// The LN text as it was written.
    std::string SequenceLength(int32_t id) const;
    std::vector<std::string> SequenceNames() const;
    std::vector<SequenceRecord> Sequences() const;
    /// Appends the record unless its name is known already.
    BamHeader& AddSequence(SequenceRecord sequence);
    BamHeader& SetSequences(std::vector<SequenceRecord> sequences);
    BamHeader& ClearSequences();

    // --- read groups ---

    bool HasReadGroup(const std::string& id) const;
    /// Throws std::runtime_error naming the ID as given when none is stored.
    ReadGroupRecord ReadGroup(const std::string& id) const;
    std::vector<std::string> ReadGroupIds() const;
    std::vector<ReadGroupRecord> ReadGroups() const;
    /// Stores the record under its base ID unless one is stored there already.
    BamHeader& AddReadGroup(ReadGroupRecord readGroup);
    BamHeader& SetReadGroups(std::vector<ReadGroupRecord> readGroups);
    BamHeader& ClearReadGroups();

    // --- programs ---

    bool HasProgram(const std::string& id) const;
    /// Throws std::runtime_error for an unknown ID.
    ProgramRecord Program(const std::string& id) const;
    std::vector<std::string> ProgramIds() const;
    std::vector<ProgramRecord> Programs() const;
    /// Stores the record under its ID, replacing one stored there.
    BamHeader& AddProgram(ProgramRecord program);
    BamHeader& SetPrograms(std::vector<ProgramRecord> programs);
    BamHeader& ClearPrograms();

    // --- comments ---

    std::vector<std::string> Comments() const;
    BamHeader& AddComment(std::string comment);
    BamHeader& SetComments(std::vector<std::string> comments);
    BamHeader& ClearComments();

    class BamHeaderPrivate;

private:
    explicit BamHeader(std::shared_ptr<BamHeaderPrivate> d);

    std::shared_ptr<BamHeaderPrivate> d_;
};

/// Destroys a shared htslib header.
struct HtslibHeaderDeleter {
    void operator()(sam_hdr_t* header) const noexcept;
};

/// Our header of an htslib header, taken from the text htslib gives after
/// filling its own records (in the given header), so that references present
/// only in the binary reference list are kept. Throws std::runtime_error for a null header and
/// for one whose @SQ lines do not match its reference list in number.
BamHeader FromHtslibHeader(sam_hdr_t* header);
/// The same for the header of the named file: every failure of the
/// conversion, a header line that cannot be parsed included, keeps its type
/// and text and names the file on a line of its own ("\n  file: <name>").
BamHeader FromHtslibHeader(sam_hdr_t* header, const std::string& filename);

/// An htslib header made from ToSam(), with the same references. Throws
/// std::runtime_error when htslib cannot parse the text (for example an @SQ
/// line without a length).
std::shared_ptr<sam_hdr_t> ToHtslibHeader(const BamHeader& header);

}  // namespace BAM
}  // namespace Nuvora
