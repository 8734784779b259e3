#include "rellix/bamio/BamWriter.h"

#include <htslib/bgzf.h>
#include <htslib/hfile.h>
#include <htslib/hts.h>
#include <htslib/sam.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "rellix/bamio/HtslibLogging.h"
#include "rellix/files/Deleters.h"
#include "rellix/files/FileProducer.h"

namespace Nuvora {
namespace BAM {
namespace {

uint64_t CompressionThreads(uint64_t requested)
{
    if (requested != 0) return requested;
    const int processors = get_nprocs();
    return processors > 0 ? static_cast<uint64_t>(processors) : 0;
}

}  // namespace

struct BamWriter::Private {
    Private(const std::string& target, std::shared_ptr<sam_hdr_t> htsHeader,
            int32_t compressionLevel, uint64_t numThreads, BinCalculation binCalculation,
            bool useTempFile)
        : calculateBins{binCalculation == BinCalculation::ON}, header{std::move(htsHeader)}
    {
        errno = 0;
        if (!header) throw BamWriterException{target, "null header provided"};
        if (useTempFile) producer = std::make_unique<FileProducer>(target);
        filename = producer ? producer->TempFilename() : target;

        internal::SwitchOffHtslibLogging();
        const std::string mode = "wb" + std::to_string(compressionLevel);
        errno = 0;
        file.reset(producer && filename != "-" ? OpenTemporary(mode)
                                               : hts_open(filename.c_str(), mode.c_str()));
        // The unique temporary name is known once the file exists.
        if (producer) filename = producer->TempFilename();
        if (!file) throw BamWriterException{filename, "could not open file for writing"};

        const uint64_t threads = CompressionThreads(numThreads);
        if (threads > 1) hts_set_threads(file.get(), static_cast<int>(threads));

        errno = 0;
        if (sam_hdr_write(file.get(), header.get()) != 0)
            throw BamWriterException{filename, "could not write header"};
    }

    /// The temporary file is created by the producer, never opened by name:
    /// a file or link left under that name is not written through.
    htsFile* OpenTemporary(const std::string& mode) const
    {
        const int fd = producer->Create();
        if (fd < 0) return nullptr;
        hFILE* stream = hdopen(fd, "w");
        const std::string& created = producer->TempFilename();
        if (stream == nullptr) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return nullptr;
        }
        htsFile* opened = hts_hopen(stream, created.c_str(), mode.c_str());
        if (opened == nullptr) {
            const int error = errno;
            hclose_abruptly(stream);
            errno = error;
        }
        return opened;
    }

    BGZF* Stream() const
    {
        if (!file) throw BamWriterException{filename, "writer is closed"};
        return file->fp.bgzf;
    }

    void Flush() const
    {
        BGZF* stream = Stream();
        errno = 0;
        if (bgzf_flush(stream) != 0) {
            TakeStreamErrno();
            throw BamWriterException{filename, "could not flush buffer contents"};
        }
    }

    /// With worker threads the compressed blocks are written on one of them,
    /// so a write that fails (a full disk) leaves errno of this thread unset.
    /// The output stream keeps the system's error of its last failed write:
    /// take that one for the message.
    void TakeStreamErrno() const
    {
        if (errno != 0 || !file || file->fp.bgzf == nullptr || file->fp.bgzf->fp == nullptr) return;
        errno = herrno(file->fp.bgzf->fp);
    }

    void Write(bam1_t* record) const
    {
        Stream();  // throws once closed
        // BAI binning: windows of 16 kbp at the finest of 5 levels.
        if (calculateBins)
            record->core.bin = hts_reg2bin(record->core.pos, bam_endpos(record), 14, 5);
        errno = 0;
        if (sam_write1(file.get(), header.get(), record) <= 0) {
            TakeStreamErrno();
            throw BamWriterException{filename, "could not write record"};
        }
    }

    /// hts_close writes the last blocks and the end-of-file block; only a
    /// file that got all of them may later take the target's place. The
    /// handle is gone afterwards, also on failure, and after a failure so is
    /// the temporary file.
    void Complete()
    {
        try {
            Flush();
            errno = 0;
            if (hts_close(file.release()) != 0)
                throw BamWriterException{filename, "could not close file"};
        } catch (...) {
            file.reset();
            producer.reset();  // removes the temporary file, target untouched
            throw;
        }
    }

    /// Moves the completed file to the target name.
    void Commit(const TempFile::RenameFunction& rename)
    {
        if (!producer) return;
        const std::unique_ptr<FileProducer> done = std::move(producer);
        done->Commit(rename);
    }

    bool calculateBins;
    std::unique_ptr<htsFile, HtsFileCloser> file;
    std::shared_ptr<sam_hdr_t> header;
    std::unique_ptr<FileProducer> producer;
    std::string filename;
};

BamWriter::BamWriter(const std::string& filename, const BamHeader& header, int32_t compressionLevel,
                     uint64_t numThreads, BinCalculation binCalculation, bool useTempFile)
    : d_{std::make_unique<Private>(filename, ToHtslibHeader(header), compressionLevel, numThreads,
                                   binCalculation, useTempFile)}
{
}

BamWriter::BamWriter(const std::string& filename, const BamHeader& header, const Config& config)
    : BamWriter{filename,
                header,
                config.compressionLevel,
                config.numThreads,
                config.binCalculation,
                config.useTempFile}
{
}

BamWriter::BamWriter(BamWriter&&) noexcept = default;

BamWriter& BamWriter::operator=(BamWriter&& other)
{
    if (this != &other) {
        Close();
        d_ = std::move(other.d_);
    }
    return *this;
}

BamWriter::~BamWriter()
{
    // While an exception unwinds or is being handled, d_'s destruction
    // closes the handle without a check and the producer removes the
    // temporary file.
    if (std::uncaught_exceptions() > 0 || std::current_exception() != nullptr) return;
    try {
        Close();
    } catch (...) {
        // Unreported by design (see the class comment): the target stays as
        // it was and the temporary file is gone.
    }
}

void BamWriter::Complete()
{
    if (d_ && d_->file) d_->Complete();
}

void BamWriter::Close(const TempFile::RenameFunction& rename)
{
    Complete();
    if (d_) d_->Commit(rename);
}

const std::string& BamWriter::Filename() const
{
    return d_->filename;
}

void BamWriter::TryFlush()
{
    d_->Flush();
}

void BamWriter::Write(const BamRecord& record)
{
    // The bin is the one field written back into the caller's record; the
    // htslib record is heap memory of a non-const object.
    d_->Write(const_cast<bam1_t*>(record.Impl().RawData()));
}

void BamWriter::Write(const BamRecord& record, int64_t* virtualOffset)
{
    // After the flush the block is empty: the next record starts a new block
    // at the file position (worker threads have written everything by now).
    // A failed flush would make the offset wrong, so it is reported.
    d_->Flush();
    BGZF* stream = d_->Stream();
    *virtualOffset = (htell(stream->fp) << 16) | stream->block_offset;
    Write(record);
}

void BamWriter::Write(const RawBamRecord& record)
{
    Write(BamRecord{RawBamRecord{record}});
}

}  // namespace BAM
}  // namespace Nuvora
