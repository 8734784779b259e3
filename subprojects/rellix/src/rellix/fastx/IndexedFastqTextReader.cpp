/*
 * Plain-text form of indexed FASTQ access. A stdio stream opened in the initializer feeds the
 * shared record parser, and seeks use the ".fai" byte offsets directly. The constructor then
 * checks the index against the file's size on disk. Fetches pass this parser state to
 * FetchIndexedFastq.
 */
#include "rellix/fastx/IndexedFastqTextReader.h"

#include <cerrno>
#include <cstdio>

#include "rellix/fastx/UncompressedSize.h"
#include "rellix/fastx/internal/IndexedFastqFetch.h"
#include "rellix/files/Deleters.h"

namespace Nuvora {
namespace BAM {
namespace {

constexpr size_t kReadBufferSize = 16384;

/// Reads a standard I/O stream; an I/O error is an error, not the end.
class StdioSource {
public:
    StdioSource(std::unique_ptr<std::FILE, FileCloser> file, const std::string& filename)
        : file_{std::move(file)}, filename_{filename}
    {
    }

    // At the end of the file fread returns a short count normally, so only ferror marks a failure.
    // errno is cleared so that any value it then holds comes from this read.
    size_t Read(char* buffer, size_t capacity)
    {
        errno = 0;
        const size_t count = std::fread(buffer, 1, capacity, file_.get());
        if (count < capacity && std::ferror(file_.get()))
            internal::ThrowFastqFileError("could not read file", filename_);
        return count;
    }

    bool Seek(uint64_t offset)
    {
        // fseeko takes an off_t, so offsets are not limited to the range of long.
        return ::fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) == 0;
    }

private:
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::string filename_;
};

std::unique_ptr<std::FILE, FileCloser> OpenFile(const std::string& filename)
{
    errno = 0;
    // errno is cleared so that a failing fopen leaves its own reason in it.
    std::unique_ptr<std::FILE, FileCloser> file{std::fopen(filename.c_str(), "r")};
    if (!file) internal::ThrowFastqFileError("could not open file", filename);
    return file;
}

}  // namespace

class IndexedFastqTextReader::ParserState : public internal::FastxRecordParser<StdioSource> {
public:
    using FastxRecordParser::FastxRecordParser;
};

// The base class loads the ".fai" before the stream is opened, so an unindexed file is reported
// for its missing index.
IndexedFastqTextReader::IndexedFastqTextReader(const std::string& filename,
                                               const std::vector<std::string>* only)
    : IndexedFastqReaderImpl{filename, only},
      state_{
          std::make_unique<ParserState>(StdioSource{OpenFile(filename), filename}, kReadBufferSize)}
{
    // With no compression, the data size is the file's own size, which every index entry must fit
    // within.
    CheckIndexFitsData(UncompressedSize(filename, FileCompression::NONE));
}

IndexedFastqTextReader::~IndexedFastqTextReader() = default;

FastqRange IndexedFastqTextReader::Subsequence(const std::string& name, int32_t begin, int32_t end)
{
    return internal::FetchIndexedFastq(fastqFilename_, index_, *state_, name, begin, end);
}

}  // namespace BAM
}  // namespace Nuvora
