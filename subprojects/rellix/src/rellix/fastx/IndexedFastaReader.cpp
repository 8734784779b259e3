#include "rellix/fastx/IndexedFastaReader.h"

#include <htslib/faidx.h>

#include <cerrno>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "rellix/fastx/BgzipUtility.h"
#include "rellix/fastx/FaiIndex.h"
#include "rellix/fastx/GziIndex.h"
#include "rellix/fastx/RecordBoundsCheck.h"
#include "rellix/fastx/UncompressedSize.h"
#include "rellix/files/Deleters.h"
#include "rellix/files/ErrnoReason.h"
#include "rellix/files/FileUtilities.h"
#include "rellix/files/StringUtilities.h"
#include "utility/StringUtils.h"

namespace Nuvora {
namespace BAM {
namespace {

/// htslib keeps the line values of an index line in an int.
constexpr uint64_t kMaxLineWidth = std::numeric_limits<int>::max();

struct FaiDestroyer {
    void operator()(faidx_t* index) const noexcept { fai_destroy(index); }
};

}  // namespace

struct IndexedFastaReader::Private {
    explicit Private(std::string filename)
        : fastaFilename{std::move(filename)}, faiFilename{fastaFilename + ".fai"}
    {
        // A file that cannot be read is named as itself, not as a problem
        // with its index.
        if (!FileUtilities::IsReadable(fastaFilename)) {
            std::ostringstream msg;
            msg << "[rellix] FASTA reader ERROR: could not open file:\n"
                << "  FASTA file: " << fastaFilename;
            AppendErrnoReason(msg);
            throw std::runtime_error{msg.str()};
        }
        // htslib loads a BGZF file's ".gzi" with the index and seeks through
        // it: it is checked against the file's blocks first. A missing one is
        // left to the load error below.
        const BgzfHandle file = BgzipUtility::OpenForReading(fastaFilename);
        // A file without records cannot be indexed (the index tools refuse
        // an empty file) and needs no index: the reader holds no sequence.
        if (BgzipUtility::HoldsNoData(*file)) return;
        std::optional<uint64_t> dataSize;
        const FileCompression compression = BgzipUtility::CompressionOf(*file);
        if (compression == FileCompression::BGZF) {
            if (const auto gzi = GziIndex::Load(fastaFilename)) dataSize = gzi->DataSize();
        }
        errno = 0;
        index.reset(fai_load3(fastaFilename.c_str(), faiFilename.c_str(), nullptr, 0));
        if (index) {
            // htslib takes the index's numbers as they come and divides by the
            // line bases of every fetch: a damaged line must stop here.
            // The entries are kept for the bounds checks of the fetches.
            entries = FaiIndex{faiFilename};
            entries.CheckFits(fastaFilename,
                              dataSize ? *dataSize : UncompressedSize(fastaFilename, compression),
                              kMaxLineWidth);
        } else {
            // Our own reading names the line that is wrong, where htslib's
            // loader only fails; an index that cannot be opened is left to
            // the message below.
            const int loadErrno = errno;
            const bool opens = static_cast<bool>(std::ifstream{faiFilename});
            if (opens) FaiIndex{faiFilename};
            errno = loadErrno;
            std::ostringstream msg;
            msg << "[rellix] FASTA reader ERROR: could not load FAI index data:\n"
                << "  FASTA file: " << Utility::Excerpt(fastaFilename) << '\n'
                << "  FAI file: " << Utility::Excerpt(faiFilename);
            // A load that fails always says why, also when htslib left no
            // system error behind.
            if (errno != 0)
                AppendErrnoReason(msg);
            else if (opens)
                msg << "\n  reason: the index could not be parsed";
            throw std::runtime_error{msg.str()};
        }
    }

    [[noreturn]] void ThrowFetchError(const std::string& region) const
    {
        throw std::runtime_error{
            "[rellix] indexed FASTA reader ERROR: could not fetch subsequence from region: " +
            Utility::Excerpt(region) + "\n  FASTA file: " + Utility::Excerpt(fastaFilename)};
    }

    /// Fetches [begin, end) of a sequence known to hold it; `region` names
    /// the request in errors.
    std::string Fetch(const std::string& name, hts_pos_t begin, hts_pos_t end,
                      const std::string& region) const
    {
        Bounds().Check(entries, name);
        hts_pos_t length = 0;
        const std::unique_ptr<char, FreeDeleter> bases{
            faidx_fetch_seq64(index.get(), name.c_str(), begin, end - 1, &length)};
        // A shorter text means the file does not hold what its index says.
        if (!bases || length != end - begin) ThrowFetchError(region);
        return RemoveAllWhitespace(std::string(bases.get(), static_cast<size_t>(length)));
    }

    /// The length of a sequence; -1 for a name the index does not hold.
    int SequenceLength(const std::string& name) const
    {
        return index ? faidx_seq_len(index.get(), name.c_str()) : -1;
    }

    /// The reader of record bounds, opened at the first fetch.
    RecordBoundsReader& Bounds() const
    {
        if (!bounds) bounds = std::make_unique<RecordBoundsReader>(fastaFilename);
        return *bounds;
    }

    std::string fastaFilename;
    std::string faiFilename;
    /// None for a file that holds no data.
    std::unique_ptr<faidx_t, FaiDestroyer> index;
    FaiIndex entries;
    mutable std::unique_ptr<RecordBoundsReader> bounds;
};

IndexedFastaReader::IndexedFastaReader(const std::string& filename)
    : d_{std::make_unique<Private>(filename)}
{
}

IndexedFastaReader::IndexedFastaReader(const IndexedFastaReader& other)
    : IndexedFastaReader{other.d_->fastaFilename}
{
}

IndexedFastaReader& IndexedFastaReader::operator=(const IndexedFastaReader& other)
{
    if (this != &other) d_ = IndexedFastaReader{other}.d_;
    return *this;
}

IndexedFastaReader::IndexedFastaReader(IndexedFastaReader&&) noexcept = default;
IndexedFastaReader& IndexedFastaReader::operator=(IndexedFastaReader&&) noexcept = default;
IndexedFastaReader::~IndexedFastaReader() = default;

std::string IndexedFastaReader::Subsequence(const std::string& name, int32_t begin,
                                            int32_t end) const
{
    const auto region = [&] {
        std::ostringstream text;
        text << name << " [" << begin << ", " << end << ')';
        return text.str();
    };
    if (begin < 0 || end < begin) d_->ThrowFetchError(region());
    if (begin == end) return {};
    const int length = d_->SequenceLength(name);
    if (length < 0 || end > length) d_->ThrowFetchError(region());
    return d_->Fetch(name, begin, end, region());
}

std::string IndexedFastaReader::Subsequence(const Data::GenomicInterval& interval) const
{
    return Subsequence(interval.Name(), interval.Start(), interval.End());
}

std::string IndexedFastaReader::Subsequence(const char* region) const
{
    if (!d_->index) d_->ThrowFetchError(region);
    int sequenceId = -1;
    hts_pos_t begin = 0;
    hts_pos_t end = 0;
    const char* parsedTo = fai_parse_region(d_->index.get(), region, &sequenceId, &begin, &end, 0);
    if (parsedTo == nullptr || sequenceId < 0) d_->ThrowFetchError(region);

    const char* name = faidx_iseq(d_->index.get(), sequenceId);
    const hts_pos_t length = faidx_seq_len(d_->index.get(), name);
    if (end == HTS_POS_MAX) end = length;  // "name" or "name:begin": up to the end
    if (begin < 0 || end < begin || end > length) d_->ThrowFetchError(region);
    if (begin == end) return {};
    return d_->Fetch(name, begin, end, region);
}

void IndexedFastaReader::CheckRecordBounds() const
{
    if (d_->entries.Names().empty()) return;  // no record to check, no file to open
    d_->Bounds().CheckAll(d_->entries);
}

int32_t IndexedFastaReader::NumSequences() const
{
    return d_->index ? faidx_nseq(d_->index.get()) : 0;
}

std::string IndexedFastaReader::Name(size_t row) const
{
    const int32_t count = NumSequences();
    if (row >= static_cast<size_t>(count)) {
        std::ostringstream msg;
        msg << "[rellix] indexed FASTA reader ERROR: cannot fetch sequence name. Index (" << row
            << ") is larger than the number of sequences: (" << count << ")\n"
            << "  FASTA file: " << d_->fastaFilename;
        throw std::runtime_error{msg.str()};
    }
    return faidx_iseq(d_->index.get(), static_cast<int>(row));
}

std::vector<std::string> IndexedFastaReader::Names() const
{
    const int32_t count = NumSequences();
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(count));
    for (int32_t row = 0; row < count; ++row) names.emplace_back(faidx_iseq(d_->index.get(), row));
    return names;
}

bool IndexedFastaReader::HasSequence(const std::string& name) const
{
    return d_->index && faidx_has_seq(d_->index.get(), name.c_str()) != 0;
}

void IndexedFastaReader::CheckListed(const std::string& name) const
{
    if (!HasSequence(name)) ThrowStaleIndex(name, d_->faiFilename, d_->fastaFilename);
}

int32_t IndexedFastaReader::SequenceLength(const std::string& name) const
{
    const int length = d_->SequenceLength(name);
    if (length < 0) {
        throw std::runtime_error{
            "[rellix] indexed FASTA reader ERROR: could not determine sequence length of " +
            Utility::Excerpt(name) + "\n  FASTA file: " + Utility::Excerpt(d_->fastaFilename)};
    }
    return length;
}

}  // namespace BAM
}  // namespace Nuvora
