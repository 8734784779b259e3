#include "nuvora/pigmora/PigmorerReadInfo.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "nuvora/cluster/ReadInfoField.h"
#include "nuvora/pigmora/PigmorerSettings.h"
#include "utility/BoundedLineReader.h"
#include "utility/StringUtils.h"

namespace Nuvora {
namespace Selvo {
namespace {

/// What "tovra cluster" writes on each line: name, guide, strand, second
/// guide, best share, hits, read file, label, cluster, probability, clusters
/// of the locus and chimera score.
constexpr size_t Columns = 12;
constexpr size_t NameColumn = 0;
constexpr size_t GuideColumn = 1;
constexpr size_t ClusterColumn = 8;

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

/// No line "tovra cluster" writes is longer than this. A longer line is
/// refused as it is read, before it is split or held whole.
constexpr size_t MaxLineLength = Columns * kReadInfoFieldLimit + (Columns - 1);

std::runtime_error FileError(const std::string& what, const std::string& filename)
{
    std::string message = what + " read info file: \"" + filename + "\"";
    if (errno != 0) message += " (" + std::string{std::strerror(errno)} + ")";
    return std::runtime_error{message};
}

/// The line as "tovra cluster" wrote it: without the carriage return that a
/// table saved with Windows line ends carries, and on the first line without
/// the byte-order mark that some editors put in front.
void DropEditorBytes(std::string& line, size_t lineNumber)
{
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (lineNumber == 1 && std::string_view{line}.starts_with(ByteOrderMark))
        line.erase(0, ByteOrderMark.size());
}

/// The whole field as a 32-bit decimal number (an optional minus sign, then
/// digits only); nothing for anything else.
std::optional<int32_t> ClusterNumber(const std::string& field)
{
    int32_t number = 0;
    const char* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, number);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return number;
}

/// Reads the fields of one line; a line that is not as "tovra cluster"
/// writes it throws, naming the file and the line.
PigmorerReadInfo ParseLine(const std::vector<std::string>& fields, const std::string& line,
                           const std::string& filename, size_t lineNumber)
{
    const auto lineError = [&](const std::string& what) {
        return std::runtime_error{filename + ", line " + std::to_string(lineNumber) + ": " + what};
    };
    const auto quoted = [&line] { return "\"" + Utility::Excerpt(line) + "\""; };
    if (fields.size() < Columns) throw lineError("Too few columns: " + quoted());
    if (fields.size() > Columns) throw lineError("Too many columns: " + quoted());
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].empty()) {
            throw lineError("field " + std::to_string(i + 1) +
                            " is empty (fields are separated by one blank): " + quoted());
        }
    }
    const std::string& cluster = fields[ClusterColumn];
    const std::optional<int32_t> number = ClusterNumber(cluster);
    if (!number) {
        throw lineError("the cluster \"" + Utility::Excerpt(cluster) +
                        "\" is not a 32-bit integer");
    }
    return PigmorerReadInfo{fields[GuideColumn], cluster, *number};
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
    Utility::BoundedLineReader lines{in, MaxLineLength};
    for (std::string line; lines.Next(line);) {
        ++lineNumber;
        if (lines.TooLong()) {
            throw std::runtime_error{filename + ", line " + std::to_string(lineNumber) +
                                     ": longer than " + std::to_string(MaxLineLength) +
                                     " bytes, more than any line \"tovra cluster\" writes: \"" +
                                     Utility::Excerpt(line) + "\""};
        }
        DropEditorBytes(line, lineNumber);
        if (line.empty()) {
            if (emptyLine == 0) emptyLine = lineNumber;
            continue;
        }
        if (emptyLine != 0) {
            throw std::runtime_error{"Empty line " + std::to_string(emptyLine) +
                                     " in read info file: \"" + filename + "\""};
        }

        const std::vector<std::string> fields = Utility::Split(line, ' ');
        PigmorerReadInfo info = ParseLine(fields, line, filename, lineNumber);
        const std::string& name = fields[NameColumn];
        if (!readInfo.emplace(name, std::move(info)).second) {
            throw std::runtime_error{"Duplicate read : \"" + Utility::Excerpt(name) +
                                     "\" in read info file: \"" + filename + "\", line " +
                                     std::to_string(lineNumber)};
        }
    }
    // A directory opens but cannot be read: do not take it for an empty table.
    if (in.bad()) throw FileError("Cannot read", filename);
    return readInfo;
}

}  // namespace Selvo
}  // namespace Nuvora
