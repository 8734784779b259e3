#pragma once

#include "rellix/dataset/PartNumberedKit.h"

namespace Nuvora {
namespace BAM {

/// "SequencingKitPlate": the sequencing kit plate of a collection's run, with its part number.
class SequencingKitPlate : public internal::PartNumberedKit<SequencingKitPlate> {
public:
    SequencingKitPlate() : PartNumberedKit{"SequencingKitPlate"} {}
    explicit SequencingKitPlate(internal::FromInputXml tag) : PartNumberedKit{tag} {}
};

}  // namespace BAM
}  // namespace Nuvora
