#pragma once

#include <memory>
#include <vector>

#include "rellix/nvi/NviRawData.h"

namespace Nuvora {
namespace BAM {

class BamFile;
class DataSet;

/// The NVI indexes of several BAM files, one per file in the files' order.
using NviIndexList = std::shared_ptr<std::vector<std::shared_ptr<NviRawData>>>;

/// Loads the index of each file from its NviFilename(), keeping that name as
/// the index's Filename(). The first file whose index fails to load ends the
/// call with that failure and no list.
NviIndexList LoadNviIndexList(const std::vector<BamFile>& files);
/// The list of one file's index.
NviIndexList LoadNviIndexList(const BamFile& file);
/// The list of the indexes of the dataset's BAM files, in order; the first
/// file that cannot be opened also ends the call.
NviIndexList LoadNviIndexList(const DataSet& dataset);

}  // namespace BAM
}  // namespace Nuvora
