#include "nuvora/cluster/KivSettings.h"

#include <any>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli2/Option.h"
#include "cli2/Results.h"
#include "nuvora/cluster/ClusterOptions.h"

namespace Nuvora {
namespace Selvo {
namespace {

constexpr int64_t MaxInt32 = std::numeric_limits<int32_t>::max();
/// The k-mer library packs a k-mer into 64 bits, two per base.
constexpr int64_t MaxKmerSize = 32;

[[noreturn]] void RefuseValue(const CLI_v2::Option& option, const std::string& rule,
                              const std::string& value)
{
    const auto names = CLI_v2::internal::OptionNames(option);
    throw std::runtime_error{"option --" + (names.empty() ? std::string{} : names.front()) +
                             " must " + rule + ", got: " + value};
}

/// An integer option's value, refused unless it lies in [min, max]. The
/// settings hold 32-bit values: a value outside them must never be cut to
/// its low bits, and a negative count never read as a huge one.
int32_t IntOption(const CLI_v2::Results& results, const CLI_v2::Option& option, int64_t min,
                  int64_t max = MaxInt32)
{
    const auto value = static_cast<int64_t>(results[option]);
    if (value >= min && value <= max) return static_cast<int32_t>(value);
    if (min == 0 && value < 0) RefuseValue(option, "not be negative", std::to_string(value));
    if (value < min) {
        RefuseValue(option, "be from " + std::to_string(min) + " to " + std::to_string(max),
                    std::to_string(value));
    }
    RefuseValue(option, "be at most " + std::to_string(max), std::to_string(value));
}

/// A value as a refusal shows it: the shortest text that reads back as it,
/// so that 1.0000001 is not shown as 1.
std::string NumberText(double value)
{
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return {text.data(), end};
}

/// A fraction option's value, refused outside 0 to 1: 5 typed for 5% would
/// otherwise give a plainly wrong result without a word.
double FractionOption(const CLI_v2::Results& results, const CLI_v2::Option& option)
{
    const auto value = static_cast<double>(results[option]);
    // Written so that NaN is refused too.
    if (!(value >= 0.0 && value <= 1.0)) RefuseValue(option, "be from 0 to 1", NumberText(value));
    return value;
}

/// A non-negative floating-point option narrowed to single precision; a
/// value that has no single-precision form (beyond its range) is refused.
float FloatOption(const CLI_v2::Results& results, const CLI_v2::Option& option)
{
    const auto value = static_cast<double>(results[option]);
    if (value < 0.0) RefuseValue(option, "not be negative", NumberText(value));
    if (std::isfinite(value) && value <= std::numeric_limits<float>::max()) {
        return static_cast<float>(value);
    }
    RefuseValue(option, "be a finite number", NumberText(value));
}

/// A guide or read input as the run's file finder read it, so that the run
/// reads each list once; read now when the finder did not.
InputFiles FoundInput(const CLI_v2::Results& results, const CLI_v2::PositionalArgument& argument)
{
    const std::string& value = results[argument];
    const auto* found = std::any_cast<std::vector<InputFiles>>(&results.FoundRunFiles().readings);
    if (found) {
        for (const InputFiles& input : *found) {
            if (input.Argument() == value) return input;
        }
    }
    return InputFiles{value};
}

}  // namespace

KivSettings::KivSettings(const CLI_v2::Results& results)
    : filter{IntOption(results, ClusterOptions::Filter, 0)},
      fixedClusterCount{IntOption(results, ClusterOptions::FixedClusterCount, 0)},
      noIndel{results[ClusterOptions::NoIndel]},
      noHpc{results[ClusterOptions::NoHpc]},
      skipConsensus{results[ClusterOptions::SkipConsensus]},
      noClusterByLength{results[ClusterOptions::NoClusterByLength]},
      kmerSize{IntOption(results, ClusterOptions::KmerSize, 1, MaxKmerSize)},
      minPathCoverage{IntOption(results, ClusterOptions::MinPathCoverage, 0)},
      maxConsensusReads{IntOption(results, ClusterOptions::MaxConsensusReads, 0)},
      emIterations{IntOption(results, ClusterOptions::EmIterations, 0)},
      bubblePathFilter{FractionOption(results, ClusterOptions::BubblePathFilter)},
      minVarFrequency{FractionOption(results, ClusterOptions::MinVarFrequency)},
      minClusterFrequency{FractionOption(results, ClusterOptions::MinClusterFrequency)},
      readInput{FoundInput(results, ClusterOptions::ReadInput)},
      guideInput{FoundInput(results, ClusterOptions::GuideInput)},
      prefix{results[ClusterOptions::Prefix]},
      offTargetGroups{static_cast<std::string>(results[ClusterOptions::OffTargetGroups])},
      // Trimming a negative number of bases has no meaning.
      trimEnds{IntOption(results, ClusterOptions::TrimEnds, 0)},
      minClusterReadCount{IntOption(results, ClusterOptions::MinClusterReadCount, 0)},
      maxAmpliconSize{IntOption(results, ClusterOptions::MaxAmpliconSize, 0)},
      minReadQv{FloatOption(results, ClusterOptions::MinReadQv)},
      numThreads{results.NumThreads()},
      logLevel{results.LogLevel()}
{
    // Accepted on the command line, but no step uses its value.
    (void)results[ClusterOptions::MaxClusterCount];
}

}  // namespace Selvo
}  // namespace Nuvora
