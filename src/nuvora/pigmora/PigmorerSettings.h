#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cli2/RunFiles.h"

namespace Nuvora {
namespace CLI_v2 {
class Results;
}

namespace Selvo {

/// The settings of one "pigmora" run, read from the command line before any
/// file is opened.
struct PigmorerSettings {
    /// Empty names; compression on one thread per processor.
    PigmorerSettings() = default;
    /// A positional argument missing from the command line throws
    /// std::out_of_range.
    explicit PigmorerSettings(const CLI_v2::Results& results);

    std::string readInfoFile;
    std::string inputBam;
    std::string outputBam;
    /// BGZF compression threads of the output: -j, where 0 (also the default)
    /// means one per processor.
    uint64_t writerThreads = 0;
};

/// Why the run must not start, as the ERROR line that says so; nothing when
/// the names are usable. Only the first problem found is told: a missing name,
/// then an output that is the input file (equal names, or the same file
/// under the output name or its index name, Utility::FileIdentity; the input
/// "-" is the standard input), named after the text "Input and Output cannot
/// be the same file, see usage." as " (output file <output> is the input file
/// <input>)", then an output on the standard output, which could not be
/// indexed.
std::optional<std::string> SettingsProblem(const PigmorerSettings& settings);

/// The files of a pigmora run. Inputs: the read table, the input BAM and
/// every name its index is looked for under, whether or not one exists
/// (".bai" and ".csi" after the name and in place of its extension), for the
/// name as given and for the file its links lead to
/// (Utility::LinkedFileName): a log there would be taken for the index by
/// the next tool. Outputs: the output BAM and its ".bai". Only the input and
/// the output BAM "-" are streams, the standard input and output; a read
/// table "-" is the file of that name. Empty names are left out.
CLI_v2::RunFiles PigmoraRunFiles(const PigmorerSettings& settings);

/// The same from the command line as given (the interface's
/// RunFilesFinder); a value the command line lacks counts as empty.
CLI_v2::RunFiles PigmoraRunFiles(const CLI_v2::Results& results);

}  // namespace Selvo
}  // namespace Nuvora
