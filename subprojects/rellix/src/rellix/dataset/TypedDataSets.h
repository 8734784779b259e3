/*
 * Defines ten root dataset classes with one macro. Each passes DataSetBase the DATASETS namespace
 * and its class name as label. When made new, it also passes "Nuvora.DataSet." plus that name as
 * type name; the reading constructor passes an empty type name instead.
 */
#pragma once

#include "rellix/dataset/DataSetBase.h"

namespace Nuvora {
namespace BAM {

// The typed datasets: roots that differ from the generic "DataSet" only in
// label and MetaType.

#define RELLIX_TYPED_DATASET(Class)                                                           \
    class Class : public DataSetBase {                                                        \
    public:                                                                                   \
        Class() : DataSetBase{"Nuvora.DataSet." #Class, #Class, SchemaNamespace::DATASETS} {} \
        explicit Class(internal::FromInputXml tag)                                            \
            : DataSetBase{"", #Class, tag, SchemaNamespace::DATASETS}                         \
        {                                                                                     \
        }                                                                                     \
    }

// #Class turns the argument into a string, so AlignmentSet gets the label "AlignmentSet" and the
// type name "Nuvora.DataSet.AlignmentSet". The semicolon after each use ends the class definition.
RELLIX_TYPED_DATASET(AlignmentSet);
RELLIX_TYPED_DATASET(BarcodeSet);
RELLIX_TYPED_DATASET(ConsensusAlignmentSet);
RELLIX_TYPED_DATASET(ConsensusReadSet);
RELLIX_TYPED_DATASET(ContigSet);
RELLIX_TYPED_DATASET(HdfSubreadSet);
RELLIX_TYPED_DATASET(ReferenceSet);
RELLIX_TYPED_DATASET(SubreadSet);
RELLIX_TYPED_DATASET(TranscriptSet);
RELLIX_TYPED_DATASET(TranscriptAlignmentSet);

#undef RELLIX_TYPED_DATASET

}  // namespace BAM
}  // namespace Nuvora
