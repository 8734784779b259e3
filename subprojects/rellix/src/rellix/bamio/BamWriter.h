#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "rellix/bamio/BamWriterException.h"
#include "rellix/bamio/IRecordWriter.h"
#include "rellix/files/TempFile.h"
#include "rellix/header/BamHeader.h"
#include "rellix/record/BamRecord.h"
#include "rellix/record/RawBamRecord.h"

namespace Nuvora {
namespace BAM {

/// Writes a BAM file: the header when it opens, then records one at a time,
/// with BGZF compression optionally spread over htslib worker threads and
/// each record's BAI bin optionally recomputed.
///
/// With the temporary file on, the writer writes to a name unique to it, the
/// target name followed by ".tmp." and six random characters (see TempFile),
/// and moves it to the target name only once the file is complete:
/// its last blocks and the end-of-file block written and the file closed
/// without error. Until then the target does not exist or keeps its old
/// content, so no reader ever sees a half-written target.
///
///     BamWriter writer{"out.bam", header, BamWriter::Config{}};
///     for (...) writer.Write(record);
///     writer.Close();  // throws when the file could not be completed
///
/// Close() reports every failure of completing the file. Destroying an open
/// writer closes it the same way but never throws: a failure there stays
/// unreported, so callers that must know call Close(). While an exception is
/// unwinding or being handled, the destructor closes without completing the
/// file. Whenever
/// the file is not completed, the target keeps its old content and the
/// temporary file is removed.
///
/// The temporary file is created exclusively, and the move replaces a link
/// under the target name instead of writing through it (see TempFile).
///
/// Output goes to the name written to (the temporary name when used), which
/// every BamWriterException names. The target "-" writes to the standard
/// output and renames nothing.
class BamWriter : public IRecordWriter {
public:
    enum class BinCalculation : int32_t {
        ON = 0,  ///< recompute each record's bin from its span before writing
        OFF = 1  ///< write the record's bin as it stands: htslib stores it unchanged
                 ///< (it recomputes a bin from the CIGAR only when reading a record)
    };

    struct Config {
        /// 0 to 9; -1 is passed to htslib as the mode text "wb-1".
        int32_t compressionLevel = -1;
        /// Compression threads; 0 means one per processor, 1 none.
        uint64_t numThreads = 1;
        BinCalculation binCalculation = BinCalculation::ON;
        bool useTempFile = true;
    };

    /// Opens the output and writes the header, which must convert to an
    /// htslib header. Failures throw BamWriterException (an empty target name
    /// with the temporary file on, std::runtime_error).
    BamWriter(const std::string& filename, const BamHeader& header, int32_t compressionLevel,
              uint64_t numThreads, BinCalculation binCalculation, bool useTempFile);
    BamWriter(const std::string& filename, const BamHeader& header, const Config& config);

    BamWriter(BamWriter&& other) noexcept;
    /// Closes this writer's output first, as Close() does (and may throw).
    BamWriter& operator=(BamWriter&& other);
    /// Close() unless an exception is unwinding; never throws (see the class
    /// comment).
    ~BamWriter() override;

    /// Pushes buffered records into the file.
    void TryFlush() override;

    /// Writes the record under the writer's header; with bin calculation on,
    /// the record's own bin is updated first. A failed write leaves the
    /// writer usable.
    void Write(const BamRecord& record) override;
    /// As above, storing the virtual offset at which the record starts. This
    /// flushes the current block first; a failed flush throws.
    void Write(const BamRecord& record, int64_t* virtualOffset);
    /// Writes a copy of the raw record; the caller's record, its bin
    /// included, stays as it is.
    void Write(const RawBamRecord& record) override;

    /// Completes the file under the name written to: flushes, writes the
    /// end-of-file block and closes it, but does not move it yet, so that the
    /// caller can finish work that belongs with it (an index) first. A
    /// failed flush or close throws BamWriterException, removes the temporary
    /// file and leaves the target untouched. Afterwards writing throws.
    void Complete();

    /// Complete() when not done yet, then, with the temporary file on, moves
    /// the file to the target name. A failed move throws the temporary-file
    /// producer's std::runtime_error; the temporary file is then removed and
    /// the target left as it was. Afterwards (also after a failure) the
    /// writer is closed: Close() does nothing and writing throws. Tests pass a
    /// rename that fails.
    void Close(const TempFile::RenameFunction& rename = nullptr);

    /// The name written to: the temporary name when one is used.
    const std::string& Filename() const;

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

}  // namespace BAM
}  // namespace Nuvora
