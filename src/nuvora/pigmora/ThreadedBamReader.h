#pragma once

#include <cstdint>
#include <string>

#include "rellix/bamio/BamFile.h"
#include "rellix/bamio/BamReader.h"

namespace Nuvora {
namespace Selvo {

/// A BAM reader whose BGZF blocks are decompressed ahead on htslib worker
/// threads, so that the thread that tags and writes records does not also
/// inflate every block. Records come in the same order as from BamReader.
class ThreadedBamReader : public BAM::BamReader {
public:
    /// A thread count of 1 or less reads on the calling thread alone.
    ThreadedBamReader(const BAM::BamFile& file, uint32_t threads);
    /// The name "-" reads the standard input.
    ThreadedBamReader(std::string filename, uint32_t threads);

protected:
    int32_t ReadRawData(htsFile* file, bam1_t* record) override;

private:
    uint32_t threads_;
    bool started_ = false;
};

}  // namespace Selvo
}  // namespace Nuvora
