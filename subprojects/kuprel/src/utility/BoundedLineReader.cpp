#include "utility/BoundedLineReader.h"

#include <limits>

namespace Nuvora {
namespace Utility {

BoundedLineReader::BoundedLineReader(std::istream& in, size_t maxLength)
    : in_{in}, buffer_(maxLength + 1)
{
}

bool BoundedLineReader::Next(std::string& line)
{
    in_.getline(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    const auto count = static_cast<size_t>(in_.gcount());
    tooLong_ = in_.fail() && !in_.eof() && !in_.bad() && count == MaxLength();
    // Nothing taken, not even a newline: the end, or a stream that failed.
    if (count == 0 && !tooLong_) return false;
    // The newline counts among the extracted bytes, unless the stream ended.
    const bool newline = !in_.eof() && !tooLong_;
    line.assign(buffer_.data(), newline ? count - 1 : count);
    return true;
}

void BoundedLineReader::SkipRestOfLine()
{
    if (!tooLong_) return;
    in_.clear();
    in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    tooLong_ = false;
}

}  // namespace Utility
}  // namespace Nuvora
