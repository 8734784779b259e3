#include "rellix/files/BoundedLineReader.h"

namespace Nuvora {
namespace BAM {

BoundedLineReader::BoundedLineReader(std::istream& in, size_t maxLineLength)
    : in_{in}, buffer_(maxLineLength + 1)
{
}

bool BoundedLineReader::Next(std::string& line)
{
    in_.getline(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    const auto count = static_cast<size_t>(in_.gcount());
    tooLong_ = in_.fail() && !in_.eof() && !in_.bad() && count == buffer_.size() - 1;
    if (count == 0 && (in_.eof() || in_.bad())) return false;
    // The newline counts among the extracted bytes, unless the stream ended.
    const bool newline = !in_.eof() && !tooLong_;
    line.assign(buffer_.data(), newline ? count - 1 : count);
    return true;
}

}  // namespace BAM
}  // namespace Nuvora
