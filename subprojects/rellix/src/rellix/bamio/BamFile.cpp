#include "rellix/bamio/BamFile.h"

#include <htslib/bgzf.h>
#include <htslib/hts.h>
#include <htslib/sam.h>

#include <cerrno>
#include <sstream>
#include <stdexcept>

#include "rellix/files/Deleters.h"
#include "rellix/files/ErrnoReason.h"
#include "rellix/files/FileUtilities.h"
#include "rellix/bamio/HtslibLogging.h"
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

BamHeader ReadHeader(htsFile* file)
{
    const std::unique_ptr<sam_hdr_t, HtslibHeaderDeleter> header{sam_hdr_read(file)};
    return FromHtslibHeader(header.get());
}

bool IsNoOlderThanFile(const std::string& filename, const std::string& indexFilename)
{
    const int64_t fileTime = FileUtilities::LastModifiedNanoseconds(filename);
    const int64_t indexTime = FileUtilities::LastModifiedNanoseconds(indexFilename);
    return indexTime >= fileTime;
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
        header = ReadHeader(file.get());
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
    internal::SwitchOffHtslibLogging();
    errno = 0;
    const int result = sam_index_build(d_->filename.c_str(), 0);  // minimum shift 0: BAI
    if (result != 0) {
        std::ostringstream msg = ErrorText("could not create *.bai index", d_->filename, true);
        msg << "\n  htslib status code: " << result;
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
