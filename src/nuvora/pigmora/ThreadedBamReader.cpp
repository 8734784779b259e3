#include "nuvora/pigmora/ThreadedBamReader.h"

namespace Nuvora {
namespace Selvo {

ThreadedBamReader::ThreadedBamReader(const BAM::BamFile& file, uint32_t threads)
    : ThreadedBamReader{file.Filename(), threads}
{
}

ThreadedBamReader::ThreadedBamReader(std::string filename, uint32_t threads)
    : BAM::BamReader{std::move(filename)}, threads_{threads}
{
}

int32_t ThreadedBamReader::ReadRawData(htsFile* file, bam1_t* record)
{
    // The handle is the base reader's own and first reachable here; the
    // workers then pick up at the block after the header. Without them (a
    // failed start) reading goes on on this thread.
    if (!started_) {
        started_ = true;
        if (threads_ > 1) hts_set_threads(file, static_cast<int>(threads_));
    }
    return BamReader::ReadRawData(file, record);
}

}  // namespace Selvo
}  // namespace Nuvora
