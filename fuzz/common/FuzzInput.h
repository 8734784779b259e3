#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Nuvora {
namespace Fuzz {

/// Marks where one part of an input ends and the next begins, for targets
/// that need more than one file (a data file and its index). The seeds hold
/// it, so the fuzzer keeps it while it mutates the parts around it.
inline constexpr std::string_view PartSeparator = "\n--fuzz-part--\n";

/// The input as text, split at every PartSeparator; always at least
/// `minParts` parts (missing ones are empty).
std::vector<std::string> SplitParts(const uint8_t* data, size_t size, size_t minParts);

/// A folder of its own under the system's temporary folder for the files a
/// target writes, made at the first call and removed with everything in it
/// when the process ends. Returns its path.
const std::string& ScratchFolder();

/// Writes bytes to the file of that name in the scratch folder, replacing
/// what an earlier input left there; returns the file's full path.
std::string WriteScratchFile(const std::string& name, std::string_view bytes);

/// The most data one BGZF block holds (htslib's own block size).
inline constexpr size_t MaxBgzfBlockData = 0xff00;

/// Writes bytes as a BGZF file (blocks stored without compression: the
/// fuzzer's time goes to the parsers, not to deflate) and, with withGzi, its
/// ".gzi" block index beside it; returns the file's full path. Each block
/// holds at most blockData bytes (1 to MaxBgzfBlockData): small blocks give
/// a small input several blocks and its ".gzi" several entries.
std::string WriteScratchBgzf(const std::string& name, std::string_view bytes, bool withGzi,
                             size_t blockData = MaxBgzfBlockData);

/// Removes the file of that name from the scratch folder, if present.
void RemoveScratchFile(const std::string& name);

/// Whether every line of a list, read as a path relative to the scratch
/// folder (a leading "file://" dropped), stays in that folder: none is
/// absolute, holds ".." or names another URI scheme. Lists that name only
/// scratch files may be handed to code that opens what they name.
bool ListsOnlyScratchFiles(std::string_view list);

/// Runs `step` with the scratch folder as the working directory, for code
/// that opens relative paths as given, and returns to the former one after,
/// also when the step throws.
void InScratchFolder(const std::function<void()>& step);

/// Runs one step of a target; a refusal (an exception) is a fine outcome for
/// damaged input and must not keep the later steps from running.
template <typename Step>
void Try(Step&& step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}

/// Sends the project's log lines below FATAL and htslib's messages nowhere:
/// the fuzzer's own output stays readable and no time goes to formatting
/// warnings about damaged input. Every target calls it first; only the
/// first call does anything.
void QuietLogs();

}  // namespace Fuzz
}  // namespace Nuvora
