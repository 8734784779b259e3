#pragma once

#include "rellix/dataset/BaseEntityType.h"

namespace Nuvora {
namespace BAM {

/// "ParentTool": the tool that made a dataset, as an entity.
class ParentTool : public internal::BaseEntityType {
public:
    ParentTool() : BaseEntityType{"ParentTool", SchemaNamespace::DATASETS} {}
    explicit ParentTool(internal::FromInputXml tag)
        : BaseEntityType{"", tag, SchemaNamespace::DATASETS}
    {
    }
};

}  // namespace BAM
}  // namespace Nuvora
