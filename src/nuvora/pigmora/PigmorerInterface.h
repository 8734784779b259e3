#pragma once

#include "cli2/Interface.h"
#include "cli2/PositionalArgument.h"

namespace Nuvora {
namespace Selvo {

/// The positional arguments of "tovra pigmora", in command-line order.
namespace PigmorerArguments {

inline const CLI_v2::PositionalArgument ReadInfoFile{R"({
    "name": "read info file",
    "description": "Read information file produced by tovra cluster.",
    "type": "file"
})"};

inline const CLI_v2::PositionalArgument InputBam{R"({
    "name": "input bam",
    "description": "Bam file to add color tags.",
    "type": "file"
})"};

inline const CLI_v2::PositionalArgument OutputBam{R"({
    "name": "output bam",
    "description": "Output bam file name.",
    "type": "file"
})"};

}  // namespace PigmorerArguments

/// The command-line interface of the BAM colouring tool "tovra pigmora":
/// no options of its own, three required FILE arguments.
CLI_v2::Interface PigmorerInterface();

}  // namespace Selvo
}  // namespace Nuvora
