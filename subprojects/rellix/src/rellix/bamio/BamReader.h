#pragma once

#include <htslib/hts.h>
#include <htslib/sam.h>

#include <cstdint>
#include <memory>
#include <string>

#include "rellix/fastx/internal/QueryBase.h"
#include "rellix/header/BamHeader.h"
#include "rellix/record/BamRecord.h"

namespace Nuvora {
namespace BAM {

class BamFile;

/// Reads the records of a BAM file, or of BAM data on the standard input, in
/// order from the first one.
///
///     BamReader reader{"in.bam"};
///     BamRecord record;
///     while (reader.GetNext(record)) ...
///
/// Every record it fills shares the reader's header and keeps it alive after
/// the reader is gone. Its position is a BGZF virtual offset that can be
/// taken and restored. The reader checks that the input is BAM in BGZF blocks
/// but not its end-of-file block; open the file as a BamFile first for that.
///
/// Failures are std::runtime_error "[rellix] BAM reader ERROR: ..." naming the
/// file (or "stdin").
class BamReader : public internal::QueryBase<BamRecord> {
public:
    /// Reads the standard input.
    BamReader();
    /// Opens the named file; "-" is the standard input.
    explicit BamReader(std::string filename);
    /// Opens the file by its name, with a header of the reader's own.
    explicit BamReader(const BamFile& file);

    BamReader(const BamReader&) = delete;
    BamReader& operator=(const BamReader&) = delete;
    ~BamReader() override;

    /// A handle sharing the reader's header.
    BamHeader Header() const;

    /// Fills the record with the next one; false at the end of the data.
    /// After a failure the record is partly overwritten. Data from a stream
    /// (the standard input, a pipe) that ends without the BGZF end-of-file
    /// block throws "missing EOF block"; a file is checked by BamFile.
    bool GetNext(BamRecord& record) override;

    /// Where the next record starts: block address << 16 | offset in block.
    int64_t VirtualTell() const;
    /// Moves to an offset that VirtualTell gave.
    void VirtualSeek(int64_t virtualOffset);

protected:
    /// Reads the next raw record into `record`: htslib's bam_read1 status
    /// (the record's size, -1 at the end, below -1 on failure). A derived
    /// reader overrides it to take raw records from elsewhere.
    virtual int32_t ReadRawData(htsFile* file, bam1_t* record);

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

}  // namespace BAM
}  // namespace Nuvora
