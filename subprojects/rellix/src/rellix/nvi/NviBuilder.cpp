/*
 * Builds an NVI index from rows in bounded memory. Each row is split across per-section column
 * buffers, and full buffers spill into a scratch file. Close flushes what is left, then writes the
 * header and streams each column back from the scratch file into a BGZF output that is moved into
 * place. ReferenceData is kept in memory by an optional NviReferenceBuilder and is dropped once
 * rows stop being grouped by reference. The closed_ and broken_ flags decide which later calls do
 * nothing and which throw. The public NviBuilder forwards to a pimpl Impl.
 */
#include "rellix/nvi/NviBuilder.h"

#include <cerrno>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "rellix/files/ErrnoReason.h"
#include "rellix/nvi/NviBuilderException.h"
#include "rellix/nvi/NviColumnBuffer.h"
#include "rellix/nvi/NviFileLayout.h"
#include "rellix/nvi/NviOutputFile.h"
#include "rellix/nvi/NviRawData.h"
#include "rellix/nvi/NviRecordValues.h"
#include "rellix/nvi/NviReferenceBuilder.h"
#include "rellix/nvi/NviSectionFlag.h"
#include "rellix/nvi/NviTempFile.h"
#include "rellix/record/BamRecord.h"

namespace Nuvora {
namespace BAM {
namespace {

using internal::NviOutputFile;

// Passed to bgzf_mt as the number of blocks handed to a worker at a time.
constexpr int kBlocksPerWorkerJob = 256;

// The columns of each section in file order; every pass over the buffers
// goes through ForEach.

struct BasicColumns {
    // fileNumber has no buffer here, as it is never written to a file.
    NviColumnBuffer<int32_t> rgId, qStart, qEnd, holeNumber;
    NviColumnBuffer<float> readQual;
    NviColumnBuffer<uint8_t> ctxt_flag;
    NviColumnBuffer<int64_t> fileOffset;

    template <typename F>
    void ForEach(F&& f)
    {
        f(rgId), f(qStart), f(qEnd), f(holeNumber), f(readQual), f(ctxt_flag), f(fileOffset);
    }
};

struct MappedColumns {
    NviColumnBuffer<int32_t> tId;
    NviColumnBuffer<uint32_t> tStart, tEnd, aStart, aEnd;
    NviColumnBuffer<uint8_t> revStrand;
    NviColumnBuffer<uint32_t> nM, nMM;
    NviColumnBuffer<uint8_t> mapQV;

    template <typename F>
    void ForEach(F&& f)
    {
        f(tId), f(tStart), f(tEnd), f(aStart), f(aEnd), f(revStrand), f(nM), f(nMM), f(mapQV);
    }
};

struct BarcodeColumns {
    NviColumnBuffer<int16_t> bc_forward, bc_reverse;
    NviColumnBuffer<int8_t> bc_qual;

    template <typename F>
    void ForEach(F&& f)
    {
        f(bc_forward), f(bc_reverse), f(bc_qual);
    }
};

// Callers zero errno before the failing call, so the reason appended comes from that call.
[[noreturn]] void ThrowWriteError()
{
    std::ostringstream msg;
    msg << "[rellix] NVI index builder ERROR: could not write to BGZF file";
    AppendErrnoReason(msg);
    throw std::runtime_error{msg.str()};
}

}  // namespace

class NviBuilder::Impl {
public:
    Impl(const std::string& nviFile, size_t numReferences, bool trackReferences,
         int compressionLevel, size_t numThreads)
        : nviFile_{nviFile},
          temp_{nviFile + ".build"},
          compressionLevel_{compressionLevel},
          numThreads_{numThreads}
    {
        // ReferenceData is tracked only with at least one reference and tracking asked for;
        // otherwise the optional stays empty for the whole build.
        if (numReferences > 0 && trackReferences) references_.emplace(numReferences);
    }

    bool IsClosed() const { return closed_; }

    void Abandon()
    {
        // Abandon after a successful Close leaves the finished index alone.
        if (closed_) return;
        temp_.Remove();
        closed_ = true;
    }

    void AddRow(const NviRow& row)
    {
        // Rows added after Close or Abandon are dropped without an error, as the test of a late
        // AddRow expects.
        if (closed_) return;
        // Once a spill has failed, every later AddRow and Close throws, since the scratch file
        // lacks rows.
        ThrowIfBroken();
        if (references_) {
            // First, as it may throw: a row is taken whole or not at all.
            const auto rowNumber = static_cast<int32_t>(numRecords_);
            // A false return means the grouping by reference broke, so ReferenceData is dropped
            // for the rest of the build and never written.
            if (!references_->Add(row.tId, static_cast<int32_t>(row.tStart), rowNumber))
                references_.reset();
        }
        Append(row);
        ++numRecords_;
        // Only full buffers spill here, so each column is written to the scratch file in whole 64
        // KiB chunks.
        Spill(true);
    }

    void Close()
    {
        if (closed_) return;
        ThrowIfBroken();
        // Writes out the partly filled buffers, so every row is in the scratch file before copying
        // starts.
        Spill(false);

        errno = 0;
        // The mode carries the level, for example "wb6" for level 6.
        const auto out = NviOutputFile::Open(nviFile_, "wb" + std::to_string(compressionLevel_));
        if (!out) {
            throw std::runtime_error{
                "[rellix] NVI index builder ERROR: could not open file for writing:\n  file: " +
                nviFile_ + "\n"};
        }
        StartThreads(*out);
        WriteIndex(*out);
        errno = 0;
        // The output is closed before the move, so a failed final flush never reaches the index
        // name.
        if (!out->Close()) ThrowWriteError();
        errno = 0;
        if (!out->MoveToTarget()) {
            std::ostringstream msg;
            msg << "[rellix] NVI index builder ERROR: could not move the finished index to its "
                   "name:\n"
                << "  file: " << nviFile_;
            AppendErrnoReason(msg);
            throw std::runtime_error{msg.str()};
        }
        // The scratch file is removed only after success. A failed Close keeps it, with closed_
        // still false, so Close can be retried.
        temp_.Remove();
        closed_ = true;
    }

private:
    void Append(const NviRow& row)
    {
        basic_.rgId.Push(row.rgId);
        basic_.qStart.Push(row.qStart);
        basic_.qEnd.Push(row.qEnd);
        basic_.holeNumber.Push(row.holeNumber);
        basic_.readQual.Push(row.readQual);
        basic_.ctxt_flag.Push(row.ctxt_flag);
        basic_.fileOffset.Push(row.fileOffset);

        mapped_.tId.Push(row.tId);
        mapped_.tStart.Push(row.tStart);
        mapped_.tEnd.Push(row.tEnd);
        mapped_.aStart.Push(row.aStart);
        mapped_.aEnd.Push(row.aEnd);
        mapped_.revStrand.Push(row.revStrand);
        mapped_.nM.Push(row.nM);
        mapped_.nMM.Push(row.nMM);
        mapped_.mapQV.Push(row.mapQV);
        // One mapped row (tId of 0 or more) is enough to write the whole MappedData section.
        if (row.tId >= 0) hasMappedData_ = true;

        // Rows without barcodes store -1 in all three columns, so the columns stay aligned with
        // the row count.
        barcodes_.bc_forward.Push(row.hasBarcodes ? row.bc_forward : int16_t{-1});
        barcodes_.bc_reverse.Push(row.hasBarcodes ? row.bc_reverse : int16_t{-1});
        barcodes_.bc_qual.Push(row.hasBarcodes ? row.bc_qual : int8_t{-1});
        if (row.hasBarcodes) hasBarcodeData_ = true;
    }

    /// A failed spill leaves the temporary file without some rows: the build
    /// cannot be finished any more.
    void Spill(bool onlyFull)
    {
        try {
            const auto spill = [&](auto& column) { column.Spill(temp_, onlyFull); };
            basic_.ForEach(spill);
            mapped_.ForEach(spill);
            barcodes_.ForEach(spill);
        } catch (...) {
            broken_ = true;
            throw;
        }
    }

    void ThrowIfBroken() const
    {
        if (broken_) throw NviBuilderException{temp_.Filename(), "could not write to temp file"};
    }

    void StartThreads(NviOutputFile& out) const
    {
        // hardware_concurrency may return 0, and then no threads are started.
        const size_t threads =
            numThreads_ > 0 ? numThreads_ : size_t{std::thread::hardware_concurrency()};
        // Without worker threads compression simply runs on this thread.
        if (threads > 1) bgzf_mt(out.Handle(), static_cast<int>(threads), kBlocksPerWorkerJob);
    }

    uint16_t Sections() const
    {
        uint16_t sections = 0;
        if (hasMappedData_) sections |= static_cast<uint16_t>(NviSectionFlag::MAPPED);
        if (references_) sections |= static_cast<uint16_t>(NviSectionFlag::REFERENCE);
        if (hasBarcodeData_) sections |= static_cast<uint16_t>(NviSectionFlag::BARCODE);
        return sections;
    }

    void WriteIndex(NviOutputFile& out)
    {
        // The record count is stored as 32 bits in the header.
        const internal::NviFileHeader header{NviRawData::kDefaultVersion, Sections(),
                                             static_cast<uint32_t>(numRecords_)};
        const auto headerBytes = header.Encode();
        Write(out, headerBytes.data(), headerBytes.size());

        const auto copyColumn = [&](auto& column) { CopyFromTemp(out, column); };
        basic_.ForEach(copyColumn);
        // Sections go in a fixed order: basic, mapped, reference, then barcode. Each optional
        // section is written only when its header flag is set.
        if (hasMappedData_) mapped_.ForEach(copyColumn);
        if (references_) {
            errno = 0;
            if (!internal::WriteReferenceData(out, references_->Entries())) ThrowWriteError();
        }
        if (hasBarcodeData_) barcodes_.ForEach(copyColumn);
    }

    /// Streams a column back from the temporary file one chunk at a time. The
    /// chunk goes through a scratch buffer, not the column's own buffer, so
    /// that a Close repeated after a failed one writes each element once.
    template <typename T>
    void CopyFromTemp(NviOutputFile& out, const NviColumnBuffer<T>& column)
    {
        // The scratch buffer is reused across chunks, and each Read refills it with one chunk's
        // elements.
        std::vector<T> scratch;
        for (const NviTempChunk& chunk : column.Chunks()) {
            temp_.Read(chunk, scratch);
            Write(out, scratch.data(), scratch.size());
        }
    }

    template <typename T>
    static void Write(NviOutputFile& out, const T* data, size_t count)
    {
        errno = 0;
        if (!internal::WriteElements(out, data, count)) ThrowWriteError();
    }

    std::string nviFile_;
    NviTempFile temp_;
    int compressionLevel_;
    size_t numThreads_;
    BasicColumns basic_;
    MappedColumns mapped_;
    BarcodeColumns barcodes_;
    std::optional<NviReferenceBuilder> references_;
    uint64_t numRecords_ = 0;
    bool closed_ = false;
    bool broken_ = false;
    bool hasBarcodeData_ = false;
    bool hasMappedData_ = false;
};

// Delegates with no references and tracking off, so ReferenceData is never kept.
NviBuilder::NviBuilder(const std::string& nviFile, int compressionLevel, size_t numThreads)
    : NviBuilder{nviFile, 0, false, compressionLevel, numThreads}
{
}

NviBuilder::NviBuilder(const std::string& nviFile, size_t numReferences, int compressionLevel,
                       size_t numThreads)
    : NviBuilder{nviFile, numReferences, true, compressionLevel, numThreads}
{
}

NviBuilder::NviBuilder(const std::string& nviFile, size_t numReferences, bool trackReferences,
                       int compressionLevel, size_t numThreads)
    : impl_{std::make_unique<Impl>(nviFile, numReferences, trackReferences, compressionLevel,
                                   numThreads)}
{
}

// A build that was neither closed nor abandoned is written here. Callers that want to see errors
// call Close themselves.
NviBuilder::~NviBuilder()
{
    try {
        impl_->Close();
    } catch (...) {
        // A destructor must not throw; the failed build has left no index.
    }
}

void NviBuilder::AddRecord(const BamRecord& record, int64_t vOffset)
{
    // The values are taken afresh, not from caches someone may have left
    // stale by changing the raw record.
    record.Impl().UpdateTagMap();
    // Clears the cached positions as well, so the mapped values come from the raw record.
    record.ResetCachedPositions();
    NviRow row;
    internal::TakeBasicValues(record, vOffset, row);
    internal::TakeMappedValues(record, row);
    // LowBits keeps the quality's low 8 bits, so a barcode quality of 200 becomes -56 instead of
    // throwing, as the Checked fit in NviBarcodeData would.
    internal::TakeBarcodeValues(record, internal::BarcodeQualityFit::LowBits, row);
    AddRow(row);
}

void NviBuilder::AddRow(const NviRow& row)
{
    impl_->AddRow(row);
}

void NviBuilder::Close()
{
    impl_->Close();
}

void NviBuilder::Abandon()
{
    impl_->Abandon();
}

}  // namespace BAM
}  // namespace Nuvora
