#pragma once

#include <istream>
#include <string>
#include <vector>

namespace Nuvora {
namespace BAM {

/// Every line of a file of file names, in order and untouched: empty lines
/// and a carriage return before the newline are kept, a last line without a
/// newline is included. An unreadable stream gives an empty list.
std::vector<std::string> ReadFofnLines(std::istream& in);

}  // namespace BAM
}  // namespace Nuvora
