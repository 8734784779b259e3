#include "nuvora/pigmora/PigmorerReadInfo.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "logging/LogMessage.h"
#include "nuvora/pigmora/PigmorerSettings.h"
#include "utility/StringUtils.h"

namespace Nuvora {
namespace Selvo {
namespace {

constexpr size_t MinColumns = 9;

std::runtime_error FileError(const std::string& what, const std::string& filename)
{
    std::string message = what + " read info file: \"" + filename + "\"";
    if (errno != 0) message += " (" + std::string{std::strerror(errno)} + ")";
    return std::runtime_error{message};
}

}  // namespace

PigmorerReadInfoMap loadReadInfo(const PigmorerSettings& settings)
{
    const std::string& filename = settings.readInfoFile;
    if (filename.empty()) throw std::runtime_error{"Empty input read info filename."};

    errno = 0;
    std::ifstream in{filename};
    if (!in) throw FileError("Cannot open", filename);

    PigmorerReadInfoMap readInfo;
    // An empty line is an error only once a line follows it: cutting the
    // table short there would silently leave reads untagged.
    size_t emptyLine = 0;
    size_t lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        if (line.empty()) {
            if (emptyLine == 0) emptyLine = lineNumber;
            continue;
        }
        if (emptyLine != 0) {
            throw std::runtime_error{"Empty line " + std::to_string(emptyLine) +
                                     " in read info file: \"" + filename + "\""};
        }

        const std::vector<std::string> fields = Utility::Split(line, ' ');
        if (fields.size() < MinColumns) {
            NUVORA_LOG_WARN << "Too few columns: " << '"' << line << '"';
            continue;
        }
        const std::string& name = fields[0];
        if (readInfo.count(name) != 0)
            throw std::runtime_error{"Duplicate read : \"" + name + "\""};
        const std::string& cluster = fields[8];
        readInfo.emplace(name, PigmorerReadInfo{fields[1], cluster, std::stoi(cluster)});
    }
    // A directory opens but cannot be read: do not take it for an empty table.
    if (in.bad()) throw FileError("Cannot read", filename);
    return readInfo;
}

}  // namespace Selvo
}  // namespace Nuvora
