#pragma once

#include <type_traits>

#include "rellix/nvi/NviBarcodeData.h"
#include "rellix/nvi/NviBasicData.h"
#include "rellix/nvi/NviMappedData.h"

namespace Nuvora {
namespace BAM {
namespace internal {

// Visits the file columns of a section, in file order, each with its label;
// f(column, label). fileNumber lives in memory only and is not visited.

template <typename Section, typename F>
requires std::is_same_v<std::remove_const_t<Section>, NviBasicData>
void ForEachColumn(Section& data, F&& f)
{
    f(data.rgId, "BasicData.rgId");
    f(data.qStart, "BasicData.qStart");
    f(data.qEnd, "BasicData.qEnd");
    f(data.holeNumber, "BasicData.holeNumber");
    f(data.readQual, "BasicData.readQual");
    f(data.ctxt_flag, "BasicData.ctxt_flag");
    f(data.fileOffset, "BasicData.fileOffset");
}

template <typename Section, typename F>
requires std::is_same_v<std::remove_const_t<Section>, NviMappedData>
void ForEachColumn(Section& data, F&& f)
{
    f(data.tId, "MappedData.tId");
    f(data.tStart, "MappedData.tStart");
    f(data.tEnd, "MappedData.tEnd");
    f(data.aStart, "MappedData.aStart");
    f(data.aEnd, "MappedData.aEnd");
    f(data.revStrand, "MappedData.revStrand");
    f(data.nM, "MappedData.nM");
    f(data.nMM, "MappedData.nMM");
    f(data.mapQV, "MappedData.mapQV");
}

template <typename Section, typename F>
requires std::is_same_v<std::remove_const_t<Section>, NviBarcodeData>
void ForEachColumn(Section& data, F&& f)
{
    f(data.bc_forward, "BarcodeData.bc_forward");
    f(data.bc_reverse, "BarcodeData.bc_reverse");
    f(data.bc_qual, "BarcodeData.bc_qual");
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
