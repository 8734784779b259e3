/*
 * Holds a SAM header's @HD fields, sequences, read groups, programs and comments in a
 * BamHeaderPrivate reached through a shared_ptr. It builds that data from SAM text, from other
 * headers, BAM files or a dataset, writes it back as SAM text, and converts to and from htslib's
 * sam_hdr_t. DeepCopy gives a handle on a separate copy of the data. Merging first checks the sort
 * order, the nv versions and, for coordinate-sorted headers, the sequence lists, and only then
 * folds in read groups, programs and comments. Sequences keep insertion order with a name index;
 * read groups and programs live in maps keyed by ID.
 */
#include "rellix/header/BamHeader.h"

#include <htslib/hts.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "rellix/bamio/BamFile.h"
#include "rellix/dataset/DataSet.h"
#include "rellix/header/BamFormatVersion.h"
#include "rellix/header/HeaderLine.h"

namespace Nuvora {
namespace BAM {

// The data behind each handle; sequenceIds maps each name to its position in sequences and is kept
// in step by AddSequence and ClearSequences.
class BamHeader::BamHeaderPrivate {
public:
    std::string version;
    std::string nuvoraBamVersion;
    std::string sortOrder;
    std::map<std::string, ReadGroupRecord> readGroups;  // by base ID
    std::map<std::string, ProgramRecord> programs;
    std::vector<std::string> comments;
    std::vector<SequenceRecord> sequences;
    std::map<std::string, int32_t> sequenceIds;  // name -> position in sequences
};

namespace {

/// The lines of a text, ended by "\n"; a last line without one counts too.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t begin = 0;
    // Splits on \n only, and a \r before it stays in the line. Empty text gives no lines, and a
    // trailing newline adds no empty last line because begin then equals the size, e.g. "a\nb\n"
    // gives a and b.
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(text, begin, end - begin);
        begin = end + 1;
    }
    return lines;
}

// The @HD VN fallback when a header has none: the text htslib reports as its own version.
std::string HtslibVersion()
{
    return hts_version();
}

/// Whether both nv texts name a supported version. The other text is not
/// parsed once this one is found too old; a text that is no version throws.
bool CompatibleNuvoraBamVersions(const std::string& version, const std::string& otherVersion)
{
    // When this version is below Minimum the other text is not parsed, so a malformed other text
    // does not throw then. An empty text on either side throws, because BamFormatVersion rejects
    // empty text.
    if (BamFormatVersion{version} < BamFormatVersion::Minimum) return false;
    return !(BamFormatVersion{otherVersion} < BamFormatVersion::Minimum);
}

}  // namespace

BamHeader::BamHeader() : d_{std::make_shared<BamHeaderPrivate>()} {}

BamHeader::BamHeader(std::shared_ptr<BamHeaderPrivate> d) : d_{std::move(d)} {}

// Each line is dispatched on its first three characters and unknown kinds are ignored; lines of
// four characters or fewer are skipped, so "@CO\t" with an empty comment is dropped.
BamHeader::BamHeader(const std::string& samHeaderText) : BamHeader{}
{
    for (const std::string& line : Lines(samHeaderText)) {
        if (line.size() <= 4) continue;
        const std::string_view kind = std::string_view{line}.substr(0, 3);
        if (kind == HeaderLineHD) {
            // Unrecognized @HD tags are dropped; SetNuvoraBamVersion throws for an unparsable text
            // or one below Minimum.
            for (const auto& [tag, value] : internal::SplitHeaderLine(line)) {
                if (tag == HeaderTagVersion)
                    d_->version = value;
                else if (tag == HeaderTagSortOrder)
                    d_->sortOrder = value;
                else if (tag == HeaderTagNuvoraBamVersion)
                    SetNuvoraBamVersion(value);
            }
            // An @HD line without VN gets the htslib version text instead.
            if (d_->version.empty()) d_->version = HtslibVersion();
        } else if (kind == HeaderLineSQ) {
            AddSequence(SequenceRecord::FromSam(line));
        } else if (kind == HeaderLineRG) {
            AddReadGroup(ReadGroupRecord::FromSam(line));
        } else if (kind == HeaderLinePG) {
            AddProgram(ProgramRecord::FromSam(line));
        } else if (kind == HeaderLineCO) {
            // substr(4) drops the three-character kind and the separator after it.
            AddComment(line.substr(4));
        }
    }
}

BamHeader::BamHeader(const std::vector<BamHeader>& headers)
{
    if (headers.empty())
        throw std::runtime_error{"[rellix] BAM header merging ERROR: no input headers provided"};
    // Takes the first header's shared data as its own, then merges each later header into it with
    // +=, which throws on the first incompatible one.
    d_ = headers.front().d_;
    for (auto header = headers.begin() + 1; header != headers.end(); ++header) *this += *header;
}

BamHeader::BamHeader(const std::vector<std::string>& filenames)
{
    if (filenames.empty())
        throw std::runtime_error{"[rellix] BAM header merging ERROR: no input filenames provided"};
    std::vector<BamHeader> headers;
    headers.reserve(filenames.size());
    // Each file is opened through a temporary BamFile only to read its header; the temporary is
    // destroyed within the same iteration.
    for (const std::string& filename : filenames) headers.push_back(BamFile{filename}.Header());
    *this = BamHeader{headers};
}

BamHeader::BamHeader(const DataSet& dataset) : BamHeader{dataset.BamFilenames()} {}

BamHeader BamHeader::DeepCopy() const
{
    // Copies the private data into a new shared object, so later changes to the copy leave this
    // header's handles untouched.
    return BamHeader{std::make_shared<BamHeaderPrivate>(*d_)};
}

bool BamHeader::Empty() const
{
    return d_->version.empty() && d_->nuvoraBamVersion.empty() && d_->sortOrder.empty() &&
           d_->readGroups.empty() && d_->programs.empty() && d_->comments.empty() &&
           d_->sequences.empty();
}

std::string BamHeader::ToSam() const
{
    using internal::FormatHeaderField;
    // Missing @HD values are filled in only on output: VN from htslib, SO as unknown, nv as
    // Current, so an empty header still prints nv 3.0.7.
    std::string text{HeaderLineHD};
    text +=
        FormatHeaderField(HeaderTagVersion, d_->version.empty() ? HtslibVersion() : d_->version);
    text +=
        FormatHeaderField(HeaderTagSortOrder, d_->sortOrder.empty() ? "unknown" : d_->sortOrder);
    text += FormatHeaderField(HeaderTagNuvoraBamVersion, d_->nuvoraBamVersion.empty()
                                                             ? BamFormatVersion::Current.ToString()
                                                             : d_->nuvoraBamVersion);
    text += '\n';

    for (const SequenceRecord& sequence : d_->sequences) text += sequence.ToSam() + '\n';
    // Read groups and programs come out in key order, not insertion order, because they live in
    // std::map.
    for (const auto& [id, readGroup] : d_->readGroups) text += readGroup.ToSam() + '\n';
    for (const auto& [id, program] : d_->programs) text += program.ToSam() + '\n';
    for (const std::string& comment : d_->comments)
        text.append(HeaderLineCO).append("\t").append(comment).append("\n");
    return text;
}

// --- merging ---

BamHeader& BamHeader::operator+=(const BamHeader& other)
{
    const BamHeaderPrivate& source = *other.d_;
    // All three checks run before anything changes, and every failed check is listed in a single
    // message.
    const bool sameSortOrder = d_->sortOrder == source.sortOrder;
    const bool compatibleVersions =
        CompatibleNuvoraBamVersions(d_->nuvoraBamVersion, source.nuvoraBamVersion);
    // Sequence lists must match only when this header is coordinate-sorted; since the sort orders
    // must already be equal, that covers both headers.
    const bool sameSequences = d_->sortOrder != "coordinate" || d_->sequences == source.sequences;
    if (!sameSortOrder || !compatibleVersions || !sameSequences) {
        std::string msg{"[rellix] BAM header ERROR: could not merge headers:\n"};
        if (!sameSortOrder)
            msg += "  mismatched sort orders (@HD:SO) : (" + d_->sortOrder + ", " +
                   source.sortOrder + ")\n";
        if (!compatibleVersions)
            msg += "  incompatible Nuvora BAM versions (@HD:nv) : (" + d_->nuvoraBamVersion + ", " +
                   source.nuvoraBamVersion + ")\n";
        if (!sameSequences) msg += "  mismatched sequence lists (@SQ entries)\n";
        throw std::runtime_error{msg};
    }

    // Merged into copies that replace ours only when complete: a failure
    // leaves this header as it was, and a header merged into itself (or into
    // another handle on its data) never reads what it is writing.
    auto readGroups = d_->readGroups;
    // try_emplace keeps this header's entry on a key clash, so an existing read group or program
    // wins over the other header's entry with the same key.
    for (const auto& [baseId, readGroup] : source.readGroups)
        readGroups.try_emplace(baseId, readGroup);
    auto programs = d_->programs;
    for (const auto& [id, program] : source.programs) programs.try_emplace(id, program);
    auto comments = d_->comments;
    // Comments are concatenated with duplicates included, so a header merged with itself doubles
    // its comments.
    comments.insert(comments.end(), source.comments.begin(), source.comments.end());

    // Only these three collections change; the @HD fields and sequences stay this header's own.
    d_->readGroups.swap(readGroups);
    d_->programs.swap(programs);
    d_->comments.swap(comments);
    return *this;
}

BamHeader BamHeader::operator+(const BamHeader& other) const
{
    // Merges into a deep copy so that neither operand's shared data changes.
    BamHeader merged = DeepCopy();
    merged += other;
    return merged;
}

// --- @HD ---

std::string BamHeader::Version() const
{
    return d_->version;
}

BamHeader& BamHeader::SetVersion(std::string version)
{
    d_->version = std::move(version);
    return *this;
}

std::string BamHeader::SortOrder() const
{
    return d_->sortOrder;
}

BamHeader& BamHeader::SetSortOrder(std::string sortOrder)
{
    d_->sortOrder = std::move(sortOrder);
    return *this;
}

std::string BamHeader::NuvoraBamVersion() const
{
    return d_->nuvoraBamVersion;
}

BamHeader& BamHeader::SetNuvoraBamVersion(std::string version)
{
    d_->nuvoraBamVersion = std::move(version);
    // Parsing throws for unreadable text; a readable version below Minimum, e.g. 3.0.0, throws
    // below.
    const BamFormatVersion parsed{d_->nuvoraBamVersion};
    if (parsed < BamFormatVersion::Minimum) {
        throw std::runtime_error{"[rellix] BAM header ERROR: invalid Nuvora BAM version number (" +
                                 parsed.ToString() +
                                 ") is older than the minimum supported version (" +
                                 BamFormatVersion::Minimum.ToString() + ")"};
    }
    return *this;
}

// --- sequences ---

bool BamHeader::HasSequence(const std::string& name) const
{
    return d_->sequenceIds.contains(name);
}

size_t BamHeader::NumSequences() const
{
    return d_->sequences.size();
}

int32_t BamHeader::SequenceId(const std::string& name) const
{
    const auto found = d_->sequenceIds.find(name);
    if (found == d_->sequenceIds.end())
        throw std::runtime_error{"[rellix] BAM header ERROR: sequence name not found: " + name};
    return found->second;
}

SequenceRecord BamHeader::Sequence(int32_t id) const
{
    // A negative index is rejected first because converting it to size_t would wrap to a huge
    // value; at() throws out_of_range for indices past the end.
    if (id < 0) throw std::out_of_range{"[rellix] BAM header ERROR: negative sequence index"};
    return d_->sequences.at(static_cast<size_t>(id));
}

SequenceRecord BamHeader::Sequence(const std::string& name) const
{
    const auto found = d_->sequenceIds.find(name);
    // Unlike SequenceId, an unknown name gives a default-constructed record instead of throwing.
    if (found == d_->sequenceIds.end()) return {};
    return d_->sequences[static_cast<size_t>(found->second)];
}

std::string BamHeader::SequenceName(int32_t id) const
{
    return Sequence(id).Name();
}

std::string BamHeader::SequenceLength(int32_t id) const
{
    return Sequence(id).Length();
}

std::vector<std::string> BamHeader::SequenceNames() const
{
    std::vector<std::string> names;
    names.reserve(d_->sequences.size());
    for (const SequenceRecord& sequence : d_->sequences) names.push_back(sequence.Name());
    return names;
}

std::vector<SequenceRecord> BamHeader::Sequences() const
{
    return d_->sequences;
}

BamHeader& BamHeader::AddSequence(SequenceRecord sequence)
{
    std::string name = sequence.Name();
    // A duplicate name is ignored, keeping the first record and its id; ids are positions in
    // sequences, starting at 0 for the first one added.
    if (d_->sequenceIds.contains(name)) return *this;
    d_->sequences.push_back(std::move(sequence));
    d_->sequenceIds.emplace(std::move(name), static_cast<int32_t>(d_->sequences.size() - 1));
    return *this;
}

BamHeader& BamHeader::SetSequences(std::vector<SequenceRecord> sequences)
{
    // Clearing first and then re-adding means each id follows the input order and a repeated name
    // keeps only its first occurrence.
    ClearSequences();
    for (SequenceRecord& sequence : sequences) AddSequence(std::move(sequence));
    return *this;
}

BamHeader& BamHeader::ClearSequences()
{
    d_->sequences.clear();
    d_->sequenceIds.clear();
    return *this;
}

// --- read groups ---

bool BamHeader::HasReadGroup(const std::string& id) const
{
    // The lookup goes through GetBaseId, so any ID sharing a stored record's base ID finds that
    // record.
    return d_->readGroups.contains(ReadGroupRecord::GetBaseId(id));
}

ReadGroupRecord BamHeader::ReadGroup(const std::string& id) const
{
    const auto found = d_->readGroups.find(ReadGroupRecord::GetBaseId(id));
    if (found == d_->readGroups.end())
        throw std::runtime_error{"[rellix] BAM header ERROR: read group ID not found: " + id};
    return found->second;
}

std::vector<std::string> BamHeader::ReadGroupIds() const
{
    std::vector<std::string> ids;
    ids.reserve(d_->readGroups.size());
    for (const auto& [id, readGroup] : d_->readGroups) ids.push_back(id);
    return ids;
}

std::vector<ReadGroupRecord> BamHeader::ReadGroups() const
{
    std::vector<ReadGroupRecord> readGroups;
    readGroups.reserve(d_->readGroups.size());
    for (const auto& [id, readGroup] : d_->readGroups) readGroups.push_back(readGroup);
    return readGroups;
}

BamHeader& BamHeader::AddReadGroup(ReadGroupRecord readGroup)
{
    // try_emplace keeps the first read group for a base ID and drops later ones with the same
    // base, unlike AddProgram, which replaces.
    d_->readGroups.try_emplace(ReadGroupRecord::GetBaseId(readGroup.Id()), std::move(readGroup));
    return *this;
}

BamHeader& BamHeader::SetReadGroups(std::vector<ReadGroupRecord> readGroups)
{
    ClearReadGroups();
    for (ReadGroupRecord& readGroup : readGroups) AddReadGroup(std::move(readGroup));
    return *this;
}

BamHeader& BamHeader::ClearReadGroups()
{
    d_->readGroups.clear();
    return *this;
}

// --- programs ---

bool BamHeader::HasProgram(const std::string& id) const
{
    return d_->programs.contains(id);
}

ProgramRecord BamHeader::Program(const std::string& id) const
{
    const auto found = d_->programs.find(id);
    if (found == d_->programs.end())
        throw std::runtime_error{"[rellix] BAM header ERROR: program ID not found: " + id};
    return found->second;
}

std::vector<std::string> BamHeader::ProgramIds() const
{
    std::vector<std::string> ids;
    ids.reserve(d_->programs.size());
    for (const auto& [id, program] : d_->programs) ids.push_back(id);
    return ids;
}

std::vector<ProgramRecord> BamHeader::Programs() const
{
    std::vector<ProgramRecord> programs;
    programs.reserve(d_->programs.size());
    for (const auto& [id, program] : d_->programs) programs.push_back(program);
    return programs;
}

BamHeader& BamHeader::AddProgram(ProgramRecord program)
{
    // A program whose ID is already stored replaces the stored record.
    d_->programs.insert_or_assign(program.Id(), std::move(program));
    return *this;
}

BamHeader& BamHeader::SetPrograms(std::vector<ProgramRecord> programs)
{
    ClearPrograms();
    for (ProgramRecord& program : programs) AddProgram(std::move(program));
    return *this;
}

BamHeader& BamHeader::ClearPrograms()
{
    d_->programs.clear();
    return *this;
}

// --- comments ---

std::vector<std::string> BamHeader::Comments() const
{
    return d_->comments;
}

BamHeader& BamHeader::AddComment(std::string comment)
{
    d_->comments.push_back(std::move(comment));
    return *this;
}

BamHeader& BamHeader::SetComments(std::vector<std::string> comments)
{
    d_->comments = std::move(comments);
    return *this;
}

BamHeader& BamHeader::ClearComments()
{
    d_->comments.clear();
    return *this;
}

// --- htslib ---

void HtslibHeaderDeleter::operator()(sam_hdr_t* header) const noexcept
{
    // A shared_ptr built from a null pointer still calls its deleter, so this check covers a
    // failed sam_hdr_parse in ToHtslibHeader.
    if (header != nullptr) sam_hdr_destroy(header);
}

BamHeader FromHtslibHeader(sam_hdr_t* header)
{
    if (header == nullptr) throw std::runtime_error{"[rellix] BAM header ERROR: null BAM header"};

    // Counting lines makes htslib fill its header records, which adds an @SQ
    // line for every reference that only the binary reference list holds.
    // When htslib cannot parse the text, it stays as read and the count check
    // below still guards the references.
    sam_hdr_count_lines(header, "SQ");
    const char* text = sam_hdr_str(header);
    const size_t length = sam_hdr_length(header);
    // sam_hdr_length reports failure as SIZE_MAX, while a null text or a zero length gives an
    // empty header instead.
    if (length == SIZE_MAX)
        throw std::runtime_error{"[rellix] BAM header ERROR: could not get the header text"};
    BamHeader result =
        (text == nullptr || length == 0) ? BamHeader{} : BamHeader{std::string{text, length}};

    const int32_t references = sam_hdr_nref(header);
    // The parsed @SQ count must equal htslib's reference count, with a negative count treated as
    // zero; e.g. two references but one @SQ line throws.
    if (result.NumSequences() != static_cast<size_t>(std::max(references, 0))) {
        throw std::runtime_error{"[rellix] BAM header ERROR: number of @SQ lines (" +
                                 std::to_string(result.NumSequences()) +
                                 ") differs from number of reference sequences (" +
                                 std::to_string(references) + ")"};
    }
    return result;
}

namespace {

// Throws a new exception of the same type whose message is the old one with the file name
// appended.
template <typename Error>
[[noreturn]] void RethrowNamingFile(const Error& error, const std::string& filename)
{
    throw Error{std::string{error.what()} + "\n  file: " + filename};
}

}  // namespace

BamHeader FromHtslibHeader(sam_hdr_t* header, const std::string& filename)
{
    // Neither out_of_range nor invalid_argument derives from runtime_error, so each has its own
    // handler and the rethrow keeps the caught type; other exceptions pass through unchanged.
    try {
        return FromHtslibHeader(header);
    } catch (const std::out_of_range& e) {
        RethrowNamingFile(e, filename);
    } catch (const std::invalid_argument& e) {
        RethrowNamingFile(e, filename);
    } catch (const std::runtime_error& e) {
        RethrowNamingFile(e, filename);
    }
}

std::shared_ptr<sam_hdr_t> ToHtslibHeader(const BamHeader& header)
{
    // htslib keeps the text it parses, so the header carries exactly ToSam().
    const std::string text = header.ToSam();
    // sam_hdr_parse is given the length explicitly; a null result becomes an empty shared_ptr,
    // which the check below rejects.
    std::shared_ptr<sam_hdr_t> result{sam_hdr_parse(text.size(), text.c_str()),
                                      HtslibHeaderDeleter{}};
    if (!result)
        throw std::runtime_error{"[rellix] BAM header ERROR: htslib could not parse the header"};
    result->ignore_sam_err = 0;
    return result;
}

}  // namespace BAM
}  // namespace Nuvora
