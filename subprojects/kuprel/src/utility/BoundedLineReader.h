#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace Nuvora {
namespace Utility {

/// Reads a text stream line by line without ever holding more of a line than
/// a bound: a line longer than the bound is cut there and flagged, and the
/// rest of it is not read. Lets a reader refuse a huge line as it meets it,
/// with memory that does not grow with the line.
class BoundedLineReader {
public:
    BoundedLineReader(std::istream& in, size_t maxLength);

    /// Reads the next line into `line`, without its newline (a carriage
    /// return stays); false at the end of the stream or when it cannot be
    /// read. A last line without a newline counts. A line longer than
    /// MaxLength() leaves its first MaxLength() bytes in `line` and sets
    /// TooLong(); the stream then stands inside that line, so the caller
    /// stops reading or skips the rest of it (SkipRestOfLine).
    bool Next(std::string& line);

    /// After a line longer than the bound, reads past the rest of it without
    /// keeping it, so that Next gives the following line. Does nothing after
    /// a line within the bound.
    void SkipRestOfLine();

    /// Whether the line that Next returned last was longer than the bound.
    bool TooLong() const { return tooLong_; }

    size_t MaxLength() const { return buffer_.size() - 1; }

private:
    std::istream& in_;
    std::vector<char> buffer_;
    bool tooLong_ = false;
};

}  // namespace Utility
}  // namespace Nuvora
