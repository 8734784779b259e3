/*
 * Builds shared lists of loaded NVI indexes, one per BAM file in the files' order, each loaded
 * from the file's NviFilename().
 */
#include "rellix/nvi/NviIndexList.h"

#include "rellix/bamio/BamFile.h"
#include "rellix/dataset/DataSet.h"

namespace Nuvora {
namespace BAM {

NviIndexList LoadNviIndexList(const std::vector<BamFile>& files)
{
    auto list = std::make_shared<std::vector<std::shared_ptr<NviRawData>>>();
    // Reserving the final size keeps the vector from reallocating while the indexes load.
    list->reserve(files.size());
    for (const BamFile& file : files)
        list->push_back(std::make_shared<NviRawData>(file.NviFilename()));
    return list;
}

NviIndexList LoadNviIndexList(const BamFile& file)
{
    auto list = std::make_shared<std::vector<std::shared_ptr<NviRawData>>>();
    list->push_back(std::make_shared<NviRawData>(file.NviFilename()));
    return list;
}

NviIndexList LoadNviIndexList(const DataSet& dataset)
{
    // Delegates to the vector overload, so the order follows BamFiles().
    return LoadNviIndexList(dataset.BamFiles());
}

}  // namespace BAM
}  // namespace Nuvora
