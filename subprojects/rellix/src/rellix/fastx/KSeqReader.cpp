/*
 * Reads FASTA or FASTQ records one after another through zlib's gz interface, so gzip-compressed
 * and plain files take the same path. The constructor opens the file, enlarges zlib's buffer, and
 * wraps the handle in a byte source for the shared record parser. ReadNext moves to the next
 * record, and the accessors return the current record's fields as strings. The reader owns the
 * gzFile and closes it; the source holds the same handle but does not close it.
 */
#include "rellix/fastx/KSeqReader.h"

#include <zlib.h>

#include <cerrno>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "rellix/files/ErrnoReason.h"
#include "rellix/fastx/internal/FastxRecordParser.h"

namespace Nuvora {
namespace BAM {
namespace {

// Large blocks keep zlib's per-call overhead and the parser's refills rare.
constexpr size_t kReadBufferSize = 128 * 1024;
constexpr unsigned kGzipBufferSize = 64 * 1024;

/// Reads through zlib's gzip file interface, which passes plain files through.
class GzipSource {
public:
    GzipSource(gzFile file, std::string filename) : file_{file}, filename_{std::move(filename)} {}

    size_t Read(char* buffer, size_t capacity)
    {
        // gzread takes an unsigned length and returns an int, so the request is capped at INT_MAX
        // to keep any byte count representable.
        const unsigned request =
            static_cast<unsigned>(std::min<size_t>(capacity, std::numeric_limits<int>::max()));
        errno = 0;
        const int count = gzread(file_, buffer, request);
        if (count > 0) return static_cast<size_t>(count);

        // A stream that stops inside a member ends with Z_BUF_ERROR: a
        // truncated file, not the end of the data.
        int error = Z_OK;
        const char* text = gzerror(file_, &error);
        // A negative count is an error, and so is a zero count with an error code; only zero with
        // Z_OK is the true end.
        if (count < 0 || error != Z_OK) ThrowReadError(error, text);
        return 0;
    }

private:
    [[noreturn]] void ThrowReadError(int error, const char* text) const
    {
        std::ostringstream msg;
        msg << "[rellix] kseq FASTX reader ERROR: could not read file:\n"
            << "  file: " << filename_;
        // Z_ERRNO means a system call failed, so errno holds the reason; other codes use zlib's
        // own message text.
        if (error == Z_ERRNO)
            AppendErrnoReason(msg);
        else
            msg << "\n  reason: " << text;
        throw std::runtime_error{msg.str()};
    }

    gzFile file_;
    std::string filename_;
};

}  // namespace

class KSeqReader::ParserState : public internal::FastxRecordParser<GzipSource> {
public:
    using FastxRecordParser::FastxRecordParser;
};

KSeqReader::KSeqReader(const std::string& filename)
{
    errno = 0;
    file_ = gzopen(filename.c_str(), "r");
    if (file_ == nullptr) {
        std::ostringstream msg;
        msg << "[rellix] kseq FASTX reader ERROR: could not open file:\n"
            << "  file: " << filename << '\n';
        AppendErrnoReason(msg);
        throw std::runtime_error{msg.str()};
    }
    // gzbuffer only takes effect before the first read, so it is called right after gzopen.
    gzbuffer(file_, kGzipBufferSize);
    state_ = std::make_unique<ParserState>(GzipSource{file_, filename}, kReadBufferSize);
}

// The moved-from reader keeps a null handle and a null state, so its destructor closes nothing and
// only assignment or destruction may follow.
KSeqReader::KSeqReader(KSeqReader&& other) noexcept
    : file_{std::exchange(other.file_, nullptr)}, state_{std::move(other.state_)}
{
}

KSeqReader& KSeqReader::operator=(KSeqReader&& other) noexcept
{
    if (this != &other) {
        // The current handle is closed before the other reader's is taken, so this reader never
        // holds two.
        if (file_ != nullptr) gzclose(file_);
        file_ = std::exchange(other.file_, nullptr);
        state_ = std::move(other.state_);
    }
    return *this;
}

KSeqReader::~KSeqReader()
{
    if (file_ != nullptr) gzclose(file_);
}

bool KSeqReader::ReadNext()
{
    // Any parser result other than END counts as a record read.
    return state_->ReadRecord() != internal::FastxResult::END;
}

std::string KSeqReader::Name() const
{
    return state_->Name();
}
std::string KSeqReader::Bases() const
{
    return state_->Bases();
}
std::string KSeqReader::Qualities() const
{
    return state_->Qualities();
}

}  // namespace BAM
}  // namespace Nuvora
