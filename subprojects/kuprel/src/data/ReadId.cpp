/*
 * Turns read names into a movie name, a hole number and an optional query interval, and prints ids
 * back. The parsing constructor keeps the given name, and printing prefers that name, so a parsed
 * id prints exactly as it was given. Ids built from parts print from the parts instead.
 */
#include "data/ReadId.h"

#include <sstream>
#include <stdexcept>
#include <vector>

#include "utility/StringUtils.h"

namespace Nuvora {
namespace Data {
namespace {

// A hole number of -1 marks "not parsed", but a name with the wrong field count is caught first by
// the empty movie-name check.
struct ReadNameParts {
    std::string movieName;
    int32_t holeNumber = -1;
    std::optional<Interval> queryInterval;
};

std::runtime_error ReadNameError(const std::string& what)
{
    return std::runtime_error("[kuprel] read name ERROR: " + what);
}

ReadNameParts ParseReadName(const std::string& name)
{
    ReadNameParts parts;
    const std::vector<std::string> fields = Utility::Split(name, '/');
    // Any other field count leaves the parts unset, so "read1" and "a/b/c/d/e" both fail the
    // movie-name check. A fourth field is ignored.
    if (fields.size() == 3 || fields.size() == 4) {
        parts.movieName = fields[0];
        // std::stoi errors pass straight to the caller: std::invalid_argument for "x",
        // std::out_of_range for "99999999999".
        parts.holeNumber = std::stoi(fields[1]);
        // "ccs" gives no interval. A third field that does not split into exactly two '_' parts,
        // such as "abc" or "1_2_3", also gives none.
        if (fields[2] != "ccs") {
            const std::vector<std::string> span = Utility::Split(fields[2], '_');
            if (span.size() == 2)
                parts.queryInterval = Interval(std::stoi(span[0]), std::stoi(span[1]));
        }
    }

    // The checks run in this order: movie name, hole number, query start, query end. The first
    // failure decides the message.
    if (parts.movieName.empty()) throw ReadNameError("movie name must not be empty");
    // Only negative values are refused; "movie/0/ccs" is accepted.
    if (parts.holeNumber < 0) throw ReadNameError("ZMW hole number must be a positive integer");
    if (parts.queryInterval && parts.queryInterval->Start() < 0) {
        throw ReadNameError("query start must be a positive integer");
    }
    if (parts.queryInterval && parts.queryInterval->End() < 0) {
        throw ReadNameError("query end must be a positive integer");
    }
    return parts;
}

}  // namespace

ReadId::ReadId(const std::string& name) : fullName{name}
{
    if (name.empty()) return;
    ReadNameParts parts = ParseReadName(name);
    movieName = std::move(parts.movieName);
    // The cast runs after the check above, so the value is never negative here.
    holeNumber = static_cast<size_t>(parts.holeNumber);
    queryInterval = parts.queryInterval;
}

ReadId::ReadId(const std::string& movieName, size_t holeNumber)
    : movieName{movieName}, holeNumber{holeNumber}
{
}

ReadId::ReadId(const std::string& movieName, size_t holeNumber, const Interval& queryInterval)
    : movieName{movieName}, holeNumber{holeNumber}, queryInterval{queryInterval}
{
}

ReadId::operator std::string() const
{
    std::ostringstream os;
    os << *this;
    return os.str();
}

std::ostream& operator<<(std::ostream& os, const ReadId& id)
{
    // The stored name is printed as it is, so "movie/12/100_250/extra" keeps its extra field.
    if (!id.fullName.empty()) return os << id.fullName;
    os << id.movieName << '/' << id.holeNumber;
    if (id.queryInterval) {
        os << '/' << id.queryInterval->Start() << '_' << id.queryInterval->End();
    }
    return os;
}

}  // namespace Data
}  // namespace Nuvora
