#pragma once

#include "rellix/record/BamRecord.h"
#include "rellix/record/RawBamRecord.h"

namespace Nuvora {
namespace BAM {

/// A sink for BAM records, written one at a time in call order.
class IRecordWriter {
public:
    IRecordWriter() = default;
    IRecordWriter(const IRecordWriter&) = delete;
    IRecordWriter& operator=(const IRecordWriter&) = delete;
    /// A writer may complete its output when destroyed and report a failure
    /// to do so.
    virtual ~IRecordWriter() noexcept(false) = default;

    /// Pushes buffered output to the file; does nothing unless a writer
    /// buffers.
    virtual void TryFlush() {}

    virtual void Write(const BamRecord& record) = 0;
    virtual void Write(const RawBamRecord& record) = 0;

protected:
    IRecordWriter(IRecordWriter&&) = default;
    IRecordWriter& operator=(IRecordWriter&&) = default;
};

}  // namespace BAM
}  // namespace Nuvora
