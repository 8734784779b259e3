/*
 * Builds one NVI index over several BAM files by loading each file's own index and moving its
 * columns onto the end of the combined columns. Every file adds its basic rows, each tagged with
 * fileNumber k. A file lacking the barcode or mapped section gets placeholder rows instead, so the
 * columns of both sections grow by the file's read count either way.
 */
#include "rellix/nvi/ConcatenatedNviIndex.h"

#include <cstdint>
#include <iterator>
#include <string>

#include "rellix/bamio/BamFile.h"
#include "rellix/nvi/NviSectionColumns.h"

namespace Nuvora {
namespace BAM {
namespace internal {
namespace {

/// Moves the elements over; an empty column takes the other's storage whole,
/// so the first file costs no copy.
template <typename T>
void MoveAppend(std::vector<T>& to, std::vector<T>& from)
{
    // Moving the whole vector keeps from's storage and skips an element-wise copy.
    if (to.empty()) {
        to = std::move(from);
    } else {
        to.insert(to.end(), std::make_move_iterator(from.begin()),
                  std::make_move_iterator(from.end()));
    }
}

template <typename Section>
void MoveAppendSection(Section& to, Section& from)
{
    // from's columns are left moved-from; the caller drops part right after.
    ForEachColumnPair(to, from, [](auto& a, auto& b) { MoveAppend(a, b); });
}

template <typename T>
void AppendCopies(std::vector<T>& column, size_t count, T value)
{
    column.insert(column.end(), count, value);
}

void AppendNoBarcodes(NviBarcodeData& data, size_t count)
{
    AppendCopies<int16_t>(data.bc_forward, count, -1);
    AppendCopies<int16_t>(data.bc_reverse, count, -1);
    AppendCopies<int8_t>(data.bc_qual, count, -1);
}

void AppendUnmapped(NviMappedData& data, size_t count)
{
    // kNone is the position value the header gives for unmapped rows.
    constexpr uint32_t kNone = 0xFFFFFFFF;
    AppendCopies<int32_t>(data.tId, count, -1);
    AppendCopies(data.tStart, count, kNone);
    AppendCopies(data.tEnd, count, kNone);
    AppendCopies(data.aStart, count, kNone);
    AppendCopies(data.aEnd, count, kNone);
    AppendCopies<uint8_t>(data.revStrand, count, 0);
    AppendCopies<uint32_t>(data.nM, count, 0);
    AppendCopies<uint32_t>(data.nMM, count, 0);
    AppendCopies<uint8_t>(data.mapQV, count, 255);
}

}  // namespace

void LoadConcatenatedNviIndex(NviRawData& index, const std::vector<BamFile>& files)
{
    // Start from nothing: rows or a file name left in a reused index would
    // no longer match the read count.
    index = NviRawData{};
    // Both optional sections are always declared, since every file fills them with real or
    // placeholder rows; reference data is never copied.
    index.Sections(static_cast<uint16_t>(NviSectionFlag::MAPPED | NviSectionFlag::BARCODE));
    for (size_t k = 0; k < files.size(); ++k) {
        NviRawData part{files[k].NviFilename()};
        const uint32_t reads = part.NumReads();
        // The count is updated before the columns and holds the total of the files loaded so far.
        index.NumReads(index.NumReads() + reads);

        MoveAppendSection(index.BasicData(), part.BasicData());
        // fileNumber k ties each row to files[k], against which its unchanged fileOffset is read.
        AppendCopies(index.BasicData().fileNumber, reads, static_cast<uint16_t>(k));
        if (part.HasBarcodeData())
            MoveAppendSection(index.BarcodeData(), part.BarcodeData());
        else
            AppendNoBarcodes(index.BarcodeData(), reads);
        if (part.HasMappedData())
            MoveAppendSection(index.MappedData(), part.MappedData());
        else
            AppendUnmapped(index.MappedData(), reads);
    }
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
