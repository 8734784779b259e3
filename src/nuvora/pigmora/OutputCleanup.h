#pragma once

#include <string>

namespace Nuvora {
namespace Selvo {

/// Takes the files of a failed run off the disk, so that no output is left
/// that looks complete. Unless Keep() was called, destroying it removes the
/// output's temporary file (the output name followed by ".tmp"), and, once
/// OutputInPlace() said that this run's output took the final name, the output
/// and its index (".bai") as well. An older output that the run never
/// replaced is left as it was.
///
/// Declare it before the writer: the writer, destroyed first, then closes
/// and leaves its temporary file for this object to remove.
class OutputCleanup {
public:
    explicit OutputCleanup(std::string output);
    OutputCleanup(const OutputCleanup&) = delete;
    OutputCleanup& operator=(const OutputCleanup&) = delete;
    ~OutputCleanup();

    /// This run's output now stands under the final name.
    void OutputInPlace() { inPlace_ = true; }
    /// The run succeeded: leave everything.
    void Keep() { keep_ = true; }

private:
    std::string output_;
    bool inPlace_ = false;
    bool keep_ = false;
};

}  // namespace Selvo
}  // namespace Nuvora
