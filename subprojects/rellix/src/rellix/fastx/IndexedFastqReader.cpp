/*
 * Front end of indexed FASTQ access. Every fetch is forwarded to the implementation
 * MakeFastqReaderImpl picks for the file, and queries about names and lengths read only that
 * implementation's FAI index. Copying opens a new implementation on the same file instead of
 * sharing one, so copies keep separate file positions and parser state. Moves hand the
 * implementation over.
 */
#include "rellix/fastx/IndexedFastqReader.h"

#include "rellix/fastx/RecordBoundsCheck.h"

namespace Nuvora {
namespace BAM {

IndexedFastqReader::IndexedFastqReader(const std::string& filename)
    : impl_{MakeFastqReaderImpl(filename)}
{
}

IndexedFastqReader::IndexedFastqReader(const std::string& filename,
                                       const std::vector<std::string>& names)
    : impl_{MakeFastqReaderImpl(filename, &names)}
{
}

namespace {

/// A new implementation reading what `impl` reads.
std::unique_ptr<IndexedFastqReaderImpl> Reopen(const IndexedFastqReaderImpl& impl)
{
    // A restricted index holds only the requested names the file has, so passing its names back
    // gives the new reader the same restriction.
    const std::vector<std::string>* only = impl.Restricted() ? &impl.Index().Names() : nullptr;
    return MakeFastqReaderImpl(impl.FastqFilename(), only);
}

}  // namespace

IndexedFastqReader::IndexedFastqReader(const IndexedFastqReader& other)
    : impl_{Reopen(*other.impl_)}
{
}

IndexedFastqReader& IndexedFastqReader::operator=(const IndexedFastqReader& other)
{
    // Reopen finishes before the old implementation is released, so a reopen that throws leaves
    // this reader unchanged.
    if (this != &other) impl_ = Reopen(*other.impl_);
    return *this;
}

// A moved-from reader holds a null implementation, so only assignment or destruction may follow.
IndexedFastqReader::IndexedFastqReader(IndexedFastqReader&&) noexcept = default;
IndexedFastqReader& IndexedFastqReader::operator=(IndexedFastqReader&&) noexcept = default;
IndexedFastqReader::~IndexedFastqReader() = default;

FastqRange IndexedFastqReader::Subsequence(const std::string& name, int32_t begin, int32_t end)
{
    return impl_->Subsequence(name, begin, end);
}

FastqRange IndexedFastqReader::Subsequence(const Data::GenomicInterval& interval)
{
    // The interval's start and end are passed as the half-open [begin, end), so {"read3", 2, 5}
    // reads the third to fifth bases.
    return impl_->Subsequence(interval.Name(), interval.Start(), interval.End());
}

void IndexedFastqReader::CheckRecordBounds() const
{
    if (impl_->Index().Names().empty()) return;  // no record to check, no file to open
    RecordBoundsReader{impl_->FastqFilename()}.CheckAll(impl_->Index());
}

size_t IndexedFastqReader::NumSequences() const
{
    return impl_->Index().Names().size();
}

std::vector<std::string> IndexedFastqReader::Names() const
{
    return impl_->Index().Names();
}

std::string IndexedFastqReader::Name(size_t row) const
{
    return impl_->Index().Names().at(row);
}

bool IndexedFastqReader::HasSequence(const std::string& name) const
{
    return impl_->Index().HasSequence(name);
}

void IndexedFastqReader::CheckListed(const std::string& name) const
{
    if (!HasSequence(name))
        ThrowStaleIndex(name, impl_->Index().Filename(), impl_->FastqFilename());
}

uint64_t IndexedFastqReader::SequenceLength(const std::string& name) const
{
    // Entry throws for an unknown name, so no default length is ever returned.
    return impl_->Index().Entry(name).length;
}

}  // namespace BAM
}  // namespace Nuvora
