#pragma once

#include "rellix/dataset/PartNumberedKit.h"

namespace Nuvora {
namespace BAM {

/// "BindingKit": the binding kit of a collection's run, with its part number.
class BindingKit : public internal::PartNumberedKit<BindingKit> {
public:
    BindingKit() : PartNumberedKit{"BindingKit"} {}
    explicit BindingKit(internal::FromInputXml tag) : PartNumberedKit{tag} {}
};

}  // namespace BAM
}  // namespace Nuvora
