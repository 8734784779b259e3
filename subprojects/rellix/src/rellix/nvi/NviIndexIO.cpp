/*
 * Loads and saves NVI indexes. Load checks the name's extension, opens the file through htslib's
 * BGZF reader, reads the header and then the columns of each section present, in the order
 * BasicData, MappedData, ReferenceData, BarcodeData. Save writes the same layout through
 * NviOutputFile, then closes the file and moves it to its name. NviFileReader and NviFileWriter
 * hold the open file and turn a short read or failed write into a std::runtime_error carrying
 * kPrefix, the file name and the errno reason. Both sides walk a section's columns with
 * internal::ForEachColumn, so the on-disk column order is the order it visits them.
 */
#include "rellix/nvi/NviIndexIO.h"

#include <htslib/bgzf.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "rellix/dataset/DataSet.h"
#include "rellix/files/Deleters.h"
#include "rellix/files/ErrnoReason.h"
#include "rellix/nvi/ConcatenatedNviIndex.h"
#include "rellix/nvi/NviFileLayout.h"
#include "rellix/nvi/NviOutputFile.h"
#include "rellix/nvi/NviSectionColumns.h"

namespace Nuvora {
namespace BAM {
namespace {

using internal::NviFileHeader;
using internal::NviOutputFile;

// Every error message starts with this prefix, and the tests compare whole messages against it.
constexpr const char* kPrefix = "[rellix] NVI index I/O ERROR: ";

/// Upper bound of one read: what a damaged file can make Load allocate
/// beyond the bytes it really holds.
constexpr size_t kReadChunkBytes = size_t{1} << 20;
// One ReferenceData entry on disk: tId, beginRow and endRow as three 4-byte integers.
constexpr size_t kReferenceEntryBytes = 12;

[[noreturn]] void ThrowWithReason(const std::string& what, const std::string& nviFile)
{
    std::ostringstream msg;
    msg << kPrefix << what << ":\n"
        << "  file: " << nviFile;
    // The reason line comes from errno, which is why callers zero errno just before the call that
    // may fail.
    AppendErrnoReason(msg);
    throw std::runtime_error{msg.str()};
}

void CheckExtension(const std::string& nviFile)
{
    static const std::string kExtension{".nvi"};
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    const auto sameLetter = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    // Compares from the end, so "reads.nvi" and "none.NVI" pass, while "reads.nvi.gz" fails and
    // "nvi" is too short to hold the four characters.
    if (nviFile.size() < kExtension.size() ||
        !std::equal(kExtension.rbegin(), kExtension.rend(), nviFile.rbegin(), sameLetter)) {
        throw std::runtime_error{std::string{kPrefix} + "unsupported file extension:\n" +
                                 "  file: " + nviFile};
    }
}

/// Reads the file front to back; every read must deliver all bytes asked for.
class NviFileReader {
public:
    NviFileReader(BGZF* file, const std::string& nviFile) : file_{file}, nviFile_{nviFile} {}

    NviFileHeader ReadHeader()
    {
        std::array<char, NviFileHeader::kSize> bytes;
        errno = 0;
        // The magic is read on its own first, so an empty file, a short file or another format
        // reports an unknown format rather than a damaged NVI file.
        const ssize_t got = bgzf_read(file_, bytes.data(), NviFileHeader::kMagic.size());
        if (got != static_cast<ssize_t>(NviFileHeader::kMagic.size()) ||
            !std::equal(NviFileHeader::kMagic.begin(), NviFileHeader::kMagic.end(),
                        bytes.begin())) {
            throw std::runtime_error{std::string{kPrefix} +
                                     "expected NVI file, found unknown format instead"};
        }
        // The remaining 28 bytes follow the 4 already read; a file that stops inside them fails as
        // a damaged header.
        ReadExactly(bytes.data() + got, bytes.size() - got, "header");
        return NviFileHeader::Decode(bytes);
    }

    template <typename T>
    void ReadColumn(std::vector<T>& column, uint32_t count, const char* label)
    {
        // 1 MiB per read, for example 262144 int32 values. The column grows only by what one read
        // adds, so a header claiming 4 billion reads fails on the first short read without
        // allocating for the claim.
        constexpr size_t kChunk = kReadChunkBytes / sizeof(T);
        column.clear();
        while (column.size() < count) {
            const size_t start = column.size();
            column.resize(start + std::min<size_t>(kChunk, count - start));
            ReadExactly(column.data() + start, (column.size() - start) * sizeof(T), label);
        }
        // Byte order is fixed once the whole column is in; on a little-endian host this loop
        // leaves every value unchanged.
        for (T& value : column) value = internal::FileByteOrder(value);
    }

    uint32_t ReadCount(const char* label)
    {
        uint32_t value = 0;
        ReadExactly(&value, sizeof(value), label);
        return internal::FileByteOrder(value);
    }

    void ReadReferenceEntries(std::vector<NviReferenceRange>& entries, uint32_t count)
    {
        // 1048576 / 12 gives 87381 entries per read, each decoded from the byte buffer right after
        // it arrives.
        constexpr size_t kChunk = kReadChunkBytes / kReferenceEntryBytes;
        std::vector<char> bytes;
        entries.clear();
        while (entries.size() < count) {
            const size_t pieces = std::min<size_t>(kChunk, count - entries.size());
            bytes.resize(pieces * kReferenceEntryBytes);
            ReadExactly(bytes.data(), bytes.size(), "ReferenceData entries");
            for (size_t i = 0; i < pieces; ++i) {
                const char* entry = bytes.data() + i * kReferenceEntryBytes;
                entries.emplace_back(Int32At(entry), Int32At(entry + 4), Int32At(entry + 8));
            }
        }
    }

private:
    static int32_t Int32At(const char* at)
    {
        int32_t value;
        // memcpy because entries start at multiples of 12 inside a char buffer and need not be
        // aligned for int32_t.
        std::memcpy(&value, at, sizeof(value));
        return internal::FileByteOrder(value);
    }

    void ReadExactly(void* data, size_t bytes, const char* label)
    {
        errno = 0;
        // A zero-byte request is never passed to bgzf_read; any result other than the full count,
        // an error included, is reported as a truncated or damaged file.
        if (bytes > 0 && bgzf_read(file_, data, bytes) != static_cast<ssize_t>(bytes)) {
            ThrowWithReason(
                std::string{"could not read "} + label + ", the file is truncated or damaged",
                nviFile_);
        }
    }

    BGZF* file_;
    // Only a reference: the reader must not outlive the name it was given, which holds here
    // because Load keeps both as locals.
    const std::string& nviFile_;
};

/// Reads the columns of a section with n rows.
template <typename Section>
void ReadSection(NviFileReader& in, Section& data, uint32_t n)
{
    internal::ForEachColumn(
        data, [&](auto& column, const char* label) { in.ReadColumn(column, n, label); });
}

void ReadReferenceData(NviFileReader& in, NviReferenceData& data)
{
    // The count comes first, so a file cut inside it fails with the entry-count label before any
    // entry is read.
    const uint32_t count = in.ReadCount("ReferenceData entry count");
    in.ReadReferenceEntries(data.entries, count);
}

/// Writes whole sections; the columns of a section are checked against the
/// read count before the first of them is written.
class NviFileWriter {
public:
    NviFileWriter(NviOutputFile& out, const std::string& nviFile, uint32_t numReads)
        : out_{out}, nviFile_{nviFile}, numReads_{numReads}
    {
    }

    template <typename T>
    void Check(const std::vector<T>& column, const char* label) const
    {
        // A section column must hold exactly one element per read; both too few and too many
        // throw, naming the column's label.
        if (column.size() == numReads_) return;
        std::ostringstream msg;
        msg << kPrefix << "expected " << numReads_ << " records in " << label
            << " field, but found " << column.size() << " instead";
        throw std::runtime_error{msg.str()};
    }

    template <typename T>
    void Write(const std::vector<T>& column)
    {
        Write(column.data(), column.size());
    }

    template <typename T>
    void Write(const T* data, size_t count)
    {
        errno = 0;
        if (!internal::WriteElements(out_, data, count))
            ThrowWithReason("could not write to file", nviFile_);
    }

    void WriteReferenceData(const std::vector<NviReferenceRange>& entries)
    {
        errno = 0;
        if (!internal::WriteReferenceData(out_, entries))
            ThrowWithReason("could not write to file", nviFile_);
    }

private:
    NviOutputFile& out_;
    const std::string& nviFile_;
    uint32_t numReads_;
};

/// Writes the columns of a section once all of them hold the read count.
template <typename Section>
void WriteSection(NviFileWriter& out, const Section& data)
{
    // Two passes: every column is checked before any is written, so a mismatch throws before a
    // byte of this section reaches the file.
    internal::ForEachColumn(
        data, [&](const auto& column, const char* label) { out.Check(column, label); });
    internal::ForEachColumn(data, [&](const auto& column, const char*) { out.Write(column); });
}

}  // namespace

void NviIndexIO::Load(NviRawData& index, const std::string& nviFile)
{
    CheckExtension(nviFile);

    // Zeroed so a failed open reports the errno of bgzf_open, such as ENOENT for a missing file.
    errno = 0;
    const std::unique_ptr<BGZF, BgzfCloser> file{bgzf_open(nviFile.c_str(), "rb")};
    if (!file) ThrowWithReason("could not open file for reading", nviFile);

    NviFileReader in{file.get(), nviFile};
    const NviFileHeader header = in.ReadHeader();
    // The header fields are stored before any column is read, so an index whose columns fail to
    // load still holds them.
    index.Version(header.version).Sections(header.sections).NumReads(header.numReads);

    const uint32_t n = header.numReads;
    // With no reads nothing after the header is read, whatever the sections say, so trailing bytes
    // are never looked at.
    if (n == 0) return;
    ReadSection(in, index.BasicData(), n);
    if (index.HasMappedData()) ReadSection(in, index.MappedData(), n);
    // ReferenceData carries its own entry count instead of using the read count, so it has its own
    // reader rather than ReadSection.
    if (index.HasReferenceData()) ReadReferenceData(in, index.ReferenceData());
    if (index.HasBarcodeData()) ReadSection(in, index.BarcodeData(), n);
}

void NviIndexIO::Save(const NviRawData& index, const std::string& nviFile)
{
    errno = 0;
    const std::unique_ptr<NviOutputFile> file = NviOutputFile::Open(nviFile, "wb");
    if (!file) ThrowWithReason("could not open file for writing", nviFile);

    const uint32_t n = index.NumReads();
    // The header records NumReads(), and the writer checks every written column against that same
    // n.
    const NviFileHeader header{index.Version(), index.Sections(), n};
    NviFileWriter out{*file, nviFile, n};
    const auto headerBytes = header.Encode();
    // The header is written even when n is 0, which gives a file of exactly 32 bytes.
    out.Write(headerBytes.data(), headerBytes.size());

    if (n > 0) {
        WriteSection(out, index.BasicData());
        if (index.HasMappedData()) WriteSection(out, index.MappedData());
        if (index.HasReferenceData()) out.WriteReferenceData(index.ReferenceData().entries);
        if (index.HasBarcodeData()) WriteSection(out, index.BarcodeData());
    }

    // Close must succeed before the move, so a failure while flushing still prevents the rename;
    // errno is reset before each step so the reason belongs to that step.
    errno = 0;
    if (!file->Close()) ThrowWithReason("could not write to file", nviFile);
    errno = 0;
    if (!file->MoveToTarget())
        ThrowWithReason("could not move the finished file to its name", nviFile);
}

void NviIndexIO::LoadFromDataSet(NviRawData& index, const DataSet& dataset)
{
    internal::LoadConcatenatedNviIndex(index, dataset.BamFiles());
}

}  // namespace BAM
}  // namespace Nuvora
