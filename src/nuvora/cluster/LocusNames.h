#pragma once

#include <string>

namespace Nuvora {
namespace Selvo {

/// The guide group of a guide record: the text after the first '|', or the
/// whole name without one ("locusA_v1|locusA" is group "locusA").
std::string GroupName(const std::string& guideName);

/// The sample a read file holds. From the file name (the text after the
/// last '/') a trailing ".gz" or ".bgz" is dropped; then a name without dots
/// is the sample, with one dot the part before it, with more the part
/// between the first and second dot ("/data/lib2.s7.reads.fastq.gz" is "s7").
std::string SampleName(const std::string& readFile);

}  // namespace Selvo
}  // namespace Nuvora
