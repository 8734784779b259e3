/*
 * Builds the BGZF form of indexed FASTQ access. The constructor checks the file's ".gzi" and loads
 * it into the htslib handle. It then wraps that handle in a byte source that reads decompressed
 * bytes and seeks by uncompressed offset, and gives the source to the shared record parser. Each
 * fetch passes the parser state to FetchIndexedFastq. The ".gzi" has to be loaded into the handle
 * before any seek, because bgzf_useek needs it to turn uncompressed offsets into block positions.
 */
#include "rellix/fastx/IndexedFastqBgzfReader.h"

#include <htslib/bgzf.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "rellix/fastx/GziIndex.h"
#include "rellix/fastx/internal/IndexedFastqFetch.h"
#include "rellix/files/ErrnoReason.h"

namespace Nuvora {
namespace BAM {
namespace {

constexpr size_t kReadBufferSize = 16384;

/// Reads a BGZF file; a failing block read is an error, not the end.
class BgzfSource {
public:
    BgzfSource(BgzfHandle file, const std::string& filename)
        : file_{std::move(file)}, filename_{filename}
    {
    }

    // bgzf_read returns the number of decompressed bytes, 0 at the end of the data, and a negative
    // count when a block cannot be read or inflated. Clearing errno first means any value it holds
    // afterwards was set by this read.
    size_t Read(char* buffer, size_t capacity)
    {
        errno = 0;
        const ssize_t count = bgzf_read(file_.get(), buffer, capacity);
        if (count < 0) internal::ThrowFastqFileError("could not read file", filename_);
        return static_cast<size_t>(count);
    }

    // The offset is in uncompressed bytes, as the ".fai" gives them. bgzf_useek maps it through
    // the loaded ".gzi" and returns a negative value on failure, which becomes false here for the
    // caller to handle.
    bool Seek(uint64_t offset)
    {
        return bgzf_useek(file_.get(), static_cast<off_t>(offset), SEEK_SET) >= 0;
    }

private:
    BgzfHandle file_;
    std::string filename_;
};

/// Checks the file's ".gzi" against its blocks, then hands it to htslib for
/// the seeks; returns the data size.
uint64_t LoadGzi(BGZF* file, const std::string& filename)
{
    // Two loaders read the same ".gzi": GziIndex::Load checks it against the file's blocks, and
    // htslib then loads it into the handle for seeking. If either fails, one error names both
    // files and adds the errno reason.
    errno = 0;
    const auto index = GziIndex::Load(filename);
    if (!index || bgzf_index_load(file, filename.c_str(), ".gzi") != 0) {
        std::ostringstream msg;
        msg << "[rellix] FASTQ reader ERROR: could not load *.gzi index data:\n"
            << "  FASTQ file: " << filename << '\n'
            << "  index file: " << filename << ".gzi";
        AppendErrnoReason(msg);
        throw std::runtime_error{msg.str()};
    }
    // The data size comes from the checked GziIndex, not from htslib.
    return index->DataSize();
}

}  // namespace

class IndexedFastqBgzfReader::ParserState : public internal::FastxRecordParser<BgzfSource> {
public:
    using FastxRecordParser::FastxRecordParser;
};

IndexedFastqBgzfReader::IndexedFastqBgzfReader(const std::string& filename, BgzfHandle file,
                                               const std::vector<std::string>* only)
    : IndexedFastqReaderImpl{filename, only}
{
    // LoadGzi must run while `file` still holds the handle, because the next line moves it into
    // the source.
    const uint64_t dataSize = LoadGzi(file.get(), filename);
    state_ = std::make_unique<ParserState>(BgzfSource{std::move(file), filename}, kReadBufferSize);
    CheckIndexFitsData(dataSize);
}

// Defaulted here, where ParserState is a complete type, so the header needs neither the parser nor
// the source.
IndexedFastqBgzfReader::~IndexedFastqBgzfReader() = default;

FastqRange IndexedFastqBgzfReader::Subsequence(const std::string& name, int32_t begin, int32_t end)
{
    return internal::FetchIndexedFastq(fastqFilename_, index_, *state_, name, begin, end);
}

}  // namespace BAM
}  // namespace Nuvora
