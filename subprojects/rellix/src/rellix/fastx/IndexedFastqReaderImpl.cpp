/*
 * Holds the state shared by every indexed FASTQ implementation and the factory that chooses among
 * them. The factory checks the extension, then opens the file once to learn whether it holds data
 * and how it is compressed. It returns an empty, plain-text or BGZF implementation, and refuses
 * plain gzip with conversion advice. The base constructors derive the ".fai" name from the FASTQ
 * name and load it, either whole or limited to given names.
 */
#include "rellix/fastx/IndexedFastqReaderImpl.h"

#include <stdexcept>

#include "rellix/fastx/BgzipUtility.h"
#include "rellix/fastx/IndexedFastqBgzfReader.h"
#include "rellix/fastx/IndexedFastqEmptyReader.h"
#include "rellix/fastx/IndexedFastqTextReader.h"
#include "rellix/files/FileExtensions.h"

namespace Nuvora {
namespace BAM {
namespace {

// The advice is returned as text so that it reaches callers through the thrown exception's
// message.
std::string PlainGzipAdvice(const std::string& filename)
{
    return "[rellix] FASTQ reader ERROR: random-access is not supported for plain gzipped file " +
           filename +
           "\n\n"
           "Compressed files must be bgzipped, with accompanying *.gzi index.\n\n"
           "To keep the original gzipped file unchanged:\n"
           "  $ gunzip -c " +
           filename +
           " > <unzipped_file>\n"
           "or discard the gzipped file:\n"
           "  $ gunzip " +
           filename +
           "\n"
           "\n"
           "Re-compress & create *.gzi index:\n"
           "  $ bgzip --index <unzipped_file>\n\n";
}

}  // namespace

// faiFilename_ and index_ read members set before them. This depends on the header declaring
// fastqFilename_, faiFilename_, restricted_ and index_ in that order, because members are
// initialized in declaration order whatever the list says.
IndexedFastqReaderImpl::IndexedFastqReaderImpl(std::string fastqFilename,
                                               const std::vector<std::string>* only)
    : fastqFilename_{std::move(fastqFilename)},
      faiFilename_{fastqFilename_ + ".fai"},
      restricted_{only != nullptr},
      index_{only != nullptr ? FaiIndex{faiFilename_, *only} : FaiIndex{faiFilename_}}
{
}

// index_ is default-constructed here, so it has no names and every lookup fails as for an unknown
// name.
IndexedFastqReaderImpl::IndexedFastqReaderImpl(std::string fastqFilename, bool restricted)
    : fastqFilename_{std::move(fastqFilename)},
      faiFilename_{fastqFilename_ + ".fai"},
      restricted_{restricted}
{
}

IndexedFastqReaderImpl::~IndexedFastqReaderImpl() = default;

void IndexedFastqReaderImpl::CheckIndexFitsData(uint64_t dataSize) const
{
    index_.CheckFits(fastqFilename_, dataSize);
}

std::unique_ptr<IndexedFastqReaderImpl> MakeFastqReaderImpl(const std::string& filename,
                                                            const std::vector<std::string>* only)
{
    // The extension is checked before anything is opened, so a missing file with the wrong
    // extension is reported for its extension.
    if (!HasFastqExtension(filename)) {
        throw std::runtime_error{
            "[rellix] FASTQ reader ERROR: not a recognized FASTQ extension:\n"
            "  file: " +
            filename};
    }
    // The handle that tells the compression is the one a BGZF reader reads
    // from; a plain file is read through its own stream.
    BgzfHandle file = BgzipUtility::OpenForReading(filename);
    // A file without records cannot be indexed (the index tools refuse an
    // empty file) and needs no index: its readers find no record in it.
    if (BgzipUtility::HoldsNoData(*file))
        return std::make_unique<IndexedFastqEmptyReader>(filename, only != nullptr);
    // Only the three listed compressions are handled; a value outside them falls through to the
    // error after the switch.
    switch (BgzipUtility::CompressionOf(*file)) {
        case FileCompression::NONE:
            // The handle is closed here because the text reader opens its own stdio stream.
            file.reset();
            return std::make_unique<IndexedFastqTextReader>(filename, only);
        case FileCompression::BGZF:
            // The handle moves into the BGZF reader, which reads through it for the rest of its
            // life.
            return std::make_unique<IndexedFastqBgzfReader>(filename, std::move(file), only);
        case FileCompression::GZIP:
            throw std::runtime_error{PlainGzipAdvice(filename)};
    }
    throw std::runtime_error{
        "[rellix] FASTQ reader ERROR: could not determine compression type:\n"
        "  file: " +
        filename};
}

}  // namespace BAM
}  // namespace Nuvora
