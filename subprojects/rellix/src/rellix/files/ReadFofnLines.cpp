/*
 * Returns every line std::getline yields from the stream, newline removed, stopping at the first
 * failed read.
 */
#include "rellix/files/ReadFofnLines.h"

namespace Nuvora {
namespace BAM {

std::vector<std::string> ReadFofnLines(std::istream& in)
{
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

}  // namespace BAM
}  // namespace Nuvora
