#pragma once

#include <cstddef>

namespace Nuvora {
namespace BAM {

class BamFile;

/// Writes the NVI index of every record of the BAM file under its
/// NviFilename(), with ReferenceData tracked when its header lists
/// references. numThreads compression threads (0: one per processor).
///
/// A failure (opening or reading the BAM file, a record whose values cannot
/// be worked out, writing the index) is passed on and leaves no index file
/// and no scratch file behind; an index already there stays as it was.
void CreateNviIndexForBam(const BamFile& bam, int compressionLevel, size_t numThreads);

}  // namespace BAM
}  // namespace Nuvora
