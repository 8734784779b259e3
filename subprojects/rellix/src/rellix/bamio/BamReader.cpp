#include "rellix/bamio/BamReader.h"

#include <htslib/bgzf.h>
#include <sys/stat.h>

#include <stdexcept>

#include "rellix/bamio/BamFile.h"
#include "rellix/bamio/HtslibLogging.h"
#include "rellix/files/Deleters.h"

namespace Nuvora {
namespace BAM {
namespace {

using HtsFilePtr = std::unique_ptr<htsFile, HtsFileCloser>;

std::string InputSuffix(const std::string& filename)
{
    return filename == "-" ? " stdin" : "\n  file: " + filename;
}

[[noreturn]] void FailOpen(const std::string& what, const std::string& filename)
{
    throw std::runtime_error{"[rellix] BAM reader ERROR: " + what + ":" + InputSuffix(filename)};
}

/// The handle is used as a BGZF stream of BAM records from here on, so it
/// must be one: a CRAM handle holds no BGZF stream at all, and SAM text
/// (compressed or not) is no binary record stream.
HtsFilePtr OpenForReading(const std::string& filename)
{
    internal::SwitchOffHtslibLogging();
    HtsFilePtr file{hts_open(filename.c_str(), "rb")};
    if (!file || hts_get_format(file.get())->format != bam || file->is_bgzf == 0 ||
        file->fp.bgzf == nullptr)
        FailOpen("could not open for reading", filename);
    return file;
}

std::string CorruptionReason(int32_t status, const std::string& filename)
{
    switch (status) {
        case -2:
            return "probably truncated";
        case -3:
            return "could not read BAM record's' core data";
        case -4:
            return "could not read BAM record's' variable-length data";
        default:
            return "unknown reason (status code = " + std::to_string(status) + ") (" + filename +
                   ")";
    }
}

std::string StreamErrorReason(int errorCode)
{
    std::string reason = "damaged BGZF data (";
    if ((errorCode & BGZF_ERR_HEADER) != 0) reason += "bad block header, ";
    if ((errorCode & BGZF_ERR_ZLIB) != 0) reason += "could not decompress a block, ";
    if ((errorCode & BGZF_ERR_CRC) != 0) reason += "checksum mismatch, ";
    if ((errorCode & BGZF_ERR_IO) != 0) reason += "read error or truncated block, ";
    return reason + "error code = " + std::to_string(errorCode) + ")";
}

/// The standard input, a pipe, socket or device: data read once, whose end
/// cannot be looked at before it is reached.
bool IsStream(const std::string& filename)
{
    struct stat info {};
    return filename == "-" || (::stat(filename.c_str(), &info) == 0 && !S_ISREG(info.st_mode));
}

}  // namespace

struct BamReader::Private {
    explicit Private(std::string name) : filename{std::move(name)}, isStream{IsStream(filename)}
    {
        file = OpenForReading(filename);
        if (bgzf_tell(file->fp.bgzf) != 0) FailOpen("could not read from empty input", filename);
        const std::unique_ptr<sam_hdr_t, HtslibHeaderDeleter> htsHeader{sam_hdr_read(file.get())};
        if (!htsHeader) FailOpen("could not read header from", filename);
        header = FromHtslibHeader(htsHeader.get(), filename);
    }

    std::string filename;
    bool isStream;
    HtsFilePtr file;
    BamHeader header;
};

BamReader::BamReader() : BamReader{std::string{"-"}} {}

BamReader::BamReader(std::string filename) : d_{std::make_unique<Private>(std::move(filename))} {}

BamReader::BamReader(const BamFile& file) : BamReader{file.Filename()} {}

BamReader::~BamReader() = default;

BamHeader BamReader::Header() const
{
    return d_->header;
}

int32_t BamReader::ReadRawData(htsFile* file, bam1_t* record)
{
    return bam_read1(file->fp.bgzf, record);
}

bool BamReader::GetNext(BamRecord& record)
{
    const int32_t status = ReadRawData(d_->file.get(), record.Impl().RawData());
    // With worker threads, a damaged block ends the records just as the end
    // of the data does (-1); only the stream's error code tells them apart.
    // Worker threads that could not start leave a mark there too, but the
    // stream then reads on without them.
    const int streamError = d_->file->fp.bgzf->errcode & ~BGZF_ERR_MT;
    if (status == -1 && streamError == 0) {
        // Data that stops at a block boundary reads like a complete file;
        // only the end-of-file block tells it was not cut there. A file is
        // checked before it is read (BamFile); a stream can be only here.
        // With worker threads only htslib's "no EOF block" mark tells.
        const BGZF* stream = d_->file->fp.bgzf;
        if (d_->isStream && (stream->no_eof_block != 0 || stream->last_block_eof == 0))
            FailOpen("missing EOF block", d_->filename);
        return false;
    }
    if (status < 0) {
        throw std::runtime_error{
            "[rellix] BAM reader ERROR: cannot read from corrupted file:\n  "
            "file: " +
            d_->filename + "\n  reason: " +
            (status == -1 ? StreamErrorReason(streamError)
                          : CorruptionReason(status, d_->filename))};
    }
    record.Impl().UpdateTagMap();
    record.header_ = d_->header;
    record.ResetCachedPositions();
    return true;
}

int64_t BamReader::VirtualTell() const
{
    return bgzf_tell(d_->file->fp.bgzf);
}

void BamReader::VirtualSeek(int64_t virtualOffset)
{
    if (bgzf_seek(d_->file->fp.bgzf, virtualOffset, SEEK_SET) != 0) {
        throw std::runtime_error{"[rellix] BAM reader ERROR: failed to seek:\n  file: " +
                                 d_->filename + "\n  vOffset: " + std::to_string(virtualOffset)};
    }
}

}  // namespace BAM
}  // namespace Nuvora
