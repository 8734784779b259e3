#pragma once

#include <type_traits>

#include "rellix/nvi/NviBarcodeData.h"
#include "rellix/nvi/NviBasicData.h"
#include "rellix/nvi/NviMappedData.h"

namespace Nuvora {
namespace BAM {
namespace internal {

/// The file columns of each section, in file order, with their labels, as
/// member pointers so that one list serves every walk over a section or a
/// pair of sections. fileNumber lives in memory only and is not listed.
template <typename Section>
struct NviColumns;

template <>
struct NviColumns<NviBasicData> {
    template <typename F>
    static void Visit(F&& f)
    {
        f(&NviBasicData::rgId, "BasicData.rgId");
        f(&NviBasicData::qStart, "BasicData.qStart");
        f(&NviBasicData::qEnd, "BasicData.qEnd");
        f(&NviBasicData::holeNumber, "BasicData.holeNumber");
        f(&NviBasicData::readQual, "BasicData.readQual");
        f(&NviBasicData::ctxt_flag, "BasicData.ctxt_flag");
        f(&NviBasicData::fileOffset, "BasicData.fileOffset");
    }
};

template <>
struct NviColumns<NviMappedData> {
    template <typename F>
    static void Visit(F&& f)
    {
        f(&NviMappedData::tId, "MappedData.tId");
        f(&NviMappedData::tStart, "MappedData.tStart");
        f(&NviMappedData::tEnd, "MappedData.tEnd");
        f(&NviMappedData::aStart, "MappedData.aStart");
        f(&NviMappedData::aEnd, "MappedData.aEnd");
        f(&NviMappedData::revStrand, "MappedData.revStrand");
        f(&NviMappedData::nM, "MappedData.nM");
        f(&NviMappedData::nMM, "MappedData.nMM");
        f(&NviMappedData::mapQV, "MappedData.mapQV");
    }
};

template <>
struct NviColumns<NviBarcodeData> {
    template <typename F>
    static void Visit(F&& f)
    {
        f(&NviBarcodeData::bc_forward, "BarcodeData.bc_forward");
        f(&NviBarcodeData::bc_reverse, "BarcodeData.bc_reverse");
        f(&NviBarcodeData::bc_qual, "BarcodeData.bc_qual");
    }
};

/// Visits the file columns of a section in file order: f(column, label).
template <typename Section, typename F>
void ForEachColumn(Section& data, F&& f)
{
    NviColumns<std::remove_const_t<Section>>::Visit(
        [&](auto member, const char* label) { f(data.*member, label); });
}

/// Visits the matching file columns of two sections of one type in file
/// order: f(columnOfFirst, columnOfSecond).
template <typename Section, typename Other, typename F>
requires std::is_same_v<std::remove_const_t<Section>, std::remove_const_t<Other>>
void ForEachColumnPair(Section& first, Other& second, F&& f)
{
    NviColumns<std::remove_const_t<Section>>::Visit(
        [&](auto member, const char*) { f(first.*member, second.*member); });
}

}  // namespace internal
}  // namespace BAM
}  // namespace Nuvora
