#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace Nuvora {
namespace BAM {

/// Reads a text stream line by line, holding at most a bound of bytes of a
/// line: a line longer than that is found while it is read, so that a huge
/// damaged line costs neither memory nor time before it is refused.
class BoundedLineReader {
public:
    /// Lines of up to maxLineLength bytes, not counting the newline, are read
    /// whole.
    BoundedLineReader(std::istream& in, size_t maxLineLength);

    /// Reads the next line without its newline; false at the end of the
    /// stream. A line longer than the bound leaves its first MaxLineLength()
    /// bytes in `line` and sets TooLong(); the caller refuses it, as the
    /// stream then stands inside that line.
    bool Next(std::string& line);

    bool TooLong() const { return tooLong_; }
    size_t MaxLineLength() const { return buffer_.size() - 1; }

private:
    std::istream& in_;
    std::vector<char> buffer_;
    bool tooLong_ = false;
};

}  // namespace BAM
}  // namespace Nuvora
