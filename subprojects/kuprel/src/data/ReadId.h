#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "data/Interval.h"

namespace Nuvora {
namespace Data {

/// The identity of a read, parsed from a read name of the form
/// "<movie>/<hole number>/<query start>_<query end>" (a subread) or
/// "<movie>/<hole number>/ccs" (a consensus read, no query interval).
class ReadId {
public:
    std::string movieName;
    size_t holeNumber = 0;
    std::optional<Interval> queryInterval;
    /// The name the id was parsed from; empty for an id made from parts.
    std::string fullName;

    /// Parses a non-empty name; an empty name gives an empty id. A name
    /// without a movie name (including any name that is not 3 or 4 fields
    /// split at '/'), or with a negative hole number, query start or query
    /// end, throws std::runtime_error; numbers that are not decimal int
    /// throw std::invalid_argument or std::out_of_range ("stoi"). Any third
    /// field other than "ccs" or "<start>_<end>" gives no query interval.
    explicit ReadId(const std::string& name);
    ReadId(const std::string& movieName, size_t holeNumber);
    ReadId(const std::string& movieName, size_t holeNumber, const Interval& queryInterval);

    /// The printed form.
    operator std::string() const;
};

/// Writes the full name, or else "<movie>/<hole>" with "/<start>_<end>"
/// when there is a query interval.
std::ostream& operator<<(std::ostream& os, const ReadId& id);

}  // namespace Data
}  // namespace Nuvora
