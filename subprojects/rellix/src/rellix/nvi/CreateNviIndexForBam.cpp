/*
 * Feeds each BAM record to an NviBuilder with the virtual offset where the record starts, then
 * closes the builder to write the index.
 */
#include "rellix/nvi/CreateNviIndexForBam.h"

#include "rellix/bamio/BamFile.h"
#include "rellix/bamio/BamReader.h"
#include "rellix/nvi/NviBuilder.h"
#include "rellix/record/BamRecord.h"

namespace Nuvora {
namespace BAM {

void CreateNviIndexForBam(const BamFile& bam, int compressionLevel, size_t numThreads)
{
    NviBuilder builder{bam.NviFilename(), bam.Header().Sequences().size(), compressionLevel,
                       numThreads};
    try {
        BamReader reader{bam};
        BamRecord record;
        for (;;) {
            // This is taken before GetNext, so the offset is where the record starts.
            const int64_t offset = reader.VirtualTell();
            if (!reader.GetNext(record)) break;
            builder.AddRecord(record, offset);
        }
    } catch (...) {
        // Without this step, the destructor's Close would write an index of only the records read
        // so far.
        builder.Abandon();
        throw;
    }
    builder.Close();
}

}  // namespace BAM
}  // namespace Nuvora
