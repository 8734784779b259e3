#pragma once

#include "rellix/dataset/PartNumberedKit.h"

namespace Nuvora {
namespace BAM {

/// "TemplatePrepKit": the template preparation kit of a collection's run, with its part number.
class TemplatePrepKit : public internal::PartNumberedKit<TemplatePrepKit> {
public:
    TemplatePrepKit() : PartNumberedKit{"TemplatePrepKit"} {}
    explicit TemplatePrepKit(internal::FromInputXml tag) : PartNumberedKit{tag} {}
};

}  // namespace BAM
}  // namespace Nuvora
