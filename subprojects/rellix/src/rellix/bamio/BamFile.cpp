#include "rellix/bamio/BamFile.h"

#include <htslib/bgzf.h>
#include <htslib/hts.h>
#include <htslib/sam.h>

#include <cerrno>
#include <sstream>
#include <stdexcept>

#include "rellix/bamio/HtslibLogging.h"
#include "rellix/files/Deleters.h"
#include "rellix/files/ErrnoReason.h"
#include "rellix/files/FileUtilities.h"
#include "rellix/files/TempFile.h"
#include "rellix/nvi/CreateNviIndexForBam.h"

namespace Nuvora {
namespace BAM {
namespace {

using HtsFilePtr = std::unique_ptr<htsFile, HtsFileCloser>;

/// "[rellix] BAM file ERROR: <what>:\n  file: <name>", then the system's
/// reason when asked for (errno must still belong to the failing call).
std::ostringstream ErrorText(const std::string& what, const std::string& filename, bool withReason)
{
    std::ostringstream msg;
    msg << "[rellix] BAM file ERROR: " << what << ":\n  file: " << filename;
    if (withReason) AppendErrnoReason(msg);
    return msg;
}

[[noreturn]] void Fail(const std::string& what, const std::string& filename, bool withReason)
{
    throw std::runtime_error{ErrorText(what, filename, withReason).str()};
}

/// Opens the file and checks that it is BAM in BGZF blocks. The format is
/// checked before the stream is touched as BGZF: a CRAM handle holds no BGZF
/// stream at all.
HtsFilePtr OpenBam(const std::string& filename)
{
    internal::SwitchOffHtslibLogging();
    errno = 0;
    HtsFilePtr file{hts_open(filename.c_str(), "rb")};
    if (!file) Fail("could not open", filename, true);
    if (hts_get_format(file.get())->format != bam)
        Fail("expected BAM, encountered different format", filename, false);
    if (file->is_bgzf == 0 || file->fp.bgzf == nullptr) Fail("could not open", filename, false);
    return file;
}

/// bgzf_check_EOF: 1 block present, 2 stream not seekable, 0 block missing,
/// negative on an I/O failure.
int CheckEof(htsFile* file)
{
    errno = 0;
    return bgzf_check_EOF(file->fp.bgzf);
}

/// A header htslib cannot read (damaged, or declaring more text or
/// references than the file holds) is named by its file.
BamHeader ReadHeader(htsFile* file, const std::string& filename)
{
    const std::unique_ptr<sam_hdr_t, HtslibHeaderDeleter> header{sam_hdr_read(file)};
    if (!header) {
        throw std::runtime_error{"[rellix] BAM header ERROR: null BAM header\n  file: " + filename};
    }
    return FromHtslibHeader(header.get(), filename);
}

bool IsNoOlderThanFile(const std::string& filename, const std::string& indexFilename)
{
    const int64_t fileTime = FileUtilities::LastModifiedNanoseconds(filename);
    const int64_t indexTime = FileUtilities::LastModifiedNanoseconds(indexFilename);
    return indexTime >= fileTime;
}

/// Builds the BAI index of a BAM file into `indexFilename`, the way htslib's
/// own index build does, but releasing everything on every failure: 0 on
/// success, else the failing status (errno telling the system's reason).
/// htslib writes the index by name; callers give it a file that they have
/// just created exclusively, never whatever stood under the name before
/// (the name of its descriptor, see TempFile::DescriptorPath).
int BuildStandardIndex(const std::string& filename, const std::string& indexFilename)
{
    internal::SwitchOffHtslibLogging();
    errno = 0;
    const HtsFilePtr file{hts_open(filename.c_str(), "rb")};
    if (!file || file->fp.bgzf == nullptr) return -1;
    const std::unique_ptr<sam_hdr_t, HtslibHeaderDeleter> header{sam_hdr_read(file.get())};
    if (!header) return -1;
    BGZF* stream = file->fp.bgzf;
    // Minimum shift 14 over 5 levels: the BAI layout.
    const std::unique_ptr<hts_idx_t, decltype(&hts_idx_destroy)> index{
        hts_idx_init(sam_hdr_nref(header.get()), HTS_FMT_BAI, bgzf_tell(stream), 14, 5),
        &hts_idx_destroy};
    const std::unique_ptr<bam1_t, decltype(&bam_destroy1)> record{bam_init1(), &bam_destroy1};
    if (!index || !record) return -1;

    int status = 0;
    while ((status = sam_read1(file.get(), header.get(), record.get())) >= 0) {
        const bam1_core_t& core = record->core;
        // Fails for records out of coordinate order.
        status = hts_idx_push(index.get(), core.tid, core.pos, bam_endpos(record.get()),
                              bgzf_tell(stream), (core.flag & BAM_FUNMAP) == 0);
        if (status < 0) return status;
    }
    if (status < -1) return status;  // damaged or not fitting the header
    if ((status = hts_idx_finish(index.get(), bgzf_tell(stream))) != 0) return status;
    errno = 0;
    return hts_idx_save_as(index.get(), filename.c_str(), indexFilename.c_str(), HTS_FMT_BAI);
}

}  // namespace

struct BamFile::Private {
    explicit Private(std::string name) : filename{std::move(name)}
    {
        const HtsFilePtr file = OpenBam(filename);
        const int eof = CheckEof(file.get());
        if (eof == 0) Fail("missing EOF block", filename, false);
        if (eof < 0) {
            std::ostringstream msg =
                ErrorText("unknown error encountered while checking EOF", filename, true);
            msg << "\n  htslib status code: " << eof;
            throw std::runtime_error{msg.str()};
        }
        header = ReadHeader(file.get(), filename);
    }

    std::string filename;
    BamHeader header;
};

BamFile::BamFile(std::string filename) : d_{std::make_unique<Private>(std::move(filename))} {}

BamFile::BamFile(const BamFile& other) : d_{std::make_unique<Private>(other.d_->filename)} {}

BamFile& BamFile::operator=(const BamFile& other)
{
    if (this != &other) d_ = std::make_unique<Private>(other.d_->filename);
    return *this;
}

BamFile::BamFile(BamFile&&) noexcept = default;
BamFile& BamFile::operator=(BamFile&&) noexcept = default;
BamFile::~BamFile() = default;

const std::string& BamFile::Filename() const
{
    return d_->filename;
}

BamHeader BamFile::Header() const
{
    return d_->header;
}

bool BamFile::IsNuvoraBam() const
{
    return !d_->header.NuvoraBamVersion().empty();
}

bool BamFile::HasEOF() const
{
    if (d_->filename == "-") return false;
    const HtsFilePtr file = OpenBam(d_->filename);
    return CheckEof(file.get()) == 1;
}

bool BamFile::HasReference(const std::string& name) const
{
    return d_->header.HasSequence(name);
}

int32_t BamFile::ReferenceId(const std::string& name) const
{
    return d_->header.SequenceId(name);
}

std::string BamFile::ReferenceName(int32_t id) const
{
    return d_->header.SequenceName(id);
}

uint32_t BamFile::ReferenceLength(int32_t id) const
{
    return static_cast<uint32_t>(std::stoul(d_->header.SequenceLength(id)));
}

uint32_t BamFile::ReferenceLength(const std::string& name) const
{
    return ReferenceLength(ReferenceId(name));
}

std::string BamFile::StandardIndexFilename() const
{
    return d_->filename + ".bai";
}

bool BamFile::StandardIndexExists() const
{
    return FileUtilities::Exists(StandardIndexFilename());
}

bool BamFile::StandardIndexIsNewer() const
{
    return IsNoOlderThanFile(d_->filename, StandardIndexFilename());
}

void BamFile::CreateStandardIndex() const
{
    TempFile index{StandardIndexFilename()};
    CreateStandardIndex(index);
    errno = 0;
    if (!index.MoveToTarget()) Fail("could not create *.bai index", d_->filename, true);
}

void BamFile::CreateStandardIndex(TempFile& index) const
{
    errno = 0;
    // Written through the descriptor: an interrupt that removes the file
    // meanwhile leaves nothing for the index writer to create again.
    int result = index.Create() ? BuildStandardIndex(d_->filename, index.DescriptorPath()) : -1;
    if (result == 0 && !index.CloseDescriptor()) result = -1;
    if (result != 0) {
        std::ostringstream msg = ErrorText("could not create *.bai index", d_->filename, true);
        msg << "\n  htslib status code: " << result;
        index.Remove();
        throw std::runtime_error{msg.str()};
    }
}

void BamFile::EnsureStandardIndexExists() const
{
    if (!StandardIndexExists()) CreateStandardIndex();
}

std::string BamFile::NviFilename() const
{
    return d_->filename + ".nvi";
}

bool BamFile::NviFileExists() const
{
    return FileUtilities::Exists(NviFilename());
}

bool BamFile::NviFileIsNewer() const
{
    return IsNoOlderThanFile(d_->filename, NviFilename());
}

void BamFile::CreateNviFile() const
{
    CreateNviIndexForBam(*this, -1, 4);
}

void BamFile::EnsureNviFileExists() const
{
    if (!NviFileExists()) CreateNviFile();
}

}  // namespace BAM
}  // namespace Nuvora
