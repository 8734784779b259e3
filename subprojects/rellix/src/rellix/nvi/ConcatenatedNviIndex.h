#pragma once

#include <vector>

#include "rellix/nvi/NviRawData.h"

namespace Nuvora {
namespace BAM {

class BamFile;

namespace internal {

/// Replaces what index holds by the NVI indexes of the files, one after the other, as
/// one index over all their records: version 0x00030002, MappedData and
/// BarcodeData (sections 5, never ReferenceData), the summed read count, and
/// each row's fileNumber the position of its file in the list. fileOffset
/// stays an offset into the row's own BAM file. A file whose index lacks a
/// section gets that section's "none" values: -1 barcodes, and tId -1,
/// positions 0xFFFFFFFF, no strand, no matches and mapping quality 255.
///
/// Each file's index is its NviFilename(); the first that fails to load ends
/// the call with its error, and the rows of the files before it stay.
void LoadConcatenatedNviIndex(NviRawData& index, const std::vector<BamFile>& files);

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
