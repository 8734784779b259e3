#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Nuvora {
namespace Utility {

/// The record of a failed run that a workflow platform shows to its users.
/// Each alarm gets a random version-4 UUID as its id when it is made; a copy
/// keeps the id. The info field travels with the alarm but is never written.
class Alarm {
public:
    /// Throws boost::uuids::entropy_error when the system cannot give random bytes.
    Alarm(std::string name, std::string message, std::string severity, std::string info,
          std::string exception);

    /// Severity "ERROR", info and exception empty.
    Alarm(std::string name, std::string message);

    const std::string& Exception() const noexcept { return exception_; }
    const std::string& Id() const noexcept { return id_; }
    const std::string& Info() const noexcept { return info_; }
    const std::string& Message() const noexcept { return message_; }
    const std::string& Name() const noexcept { return name_; }
    const std::string& Owner() const noexcept { return owner_; }
    const std::string& Severity() const noexcept { return severity_; }

    /// Setters return the alarm so that they can be chained.
    Alarm& Exception(std::string exception);
    Alarm& Id(std::string id);
    Alarm& Info(std::string info);
    Alarm& Message(std::string message);
    Alarm& Name(std::string name);
    Alarm& Owner(std::string owner);
    Alarm& Severity(std::string severity);

    /// The members "exception", "id", "message", "name", "owner" and "severity".
    nlohmann::json ToJson() const;

    /// Writes the JSON object, indented by 4 blanks, with no final line feed.
    /// Throws nlohmann::json::type_error (316) before writing anything when a
    /// field is not valid UTF-8.
    void Print(std::ostream& out) const;

    /// As above into the file, truncated. A file that cannot be opened
    /// receives nothing and is not reported.
    void Print(const std::string& filename) const;

    /// Writes the alarms JSON file: an array of the alarms' objects laid out
    /// as Print does, "[]" for no alarm, no final line feed.
    static void WriteAlarms(std::ostream& out, const std::vector<Alarm>& alarms);
    static void WriteAlarms(const std::string& filename, const std::vector<Alarm>& alarms);

private:
    std::string message_;
    std::string name_;
    std::string exception_;
    std::string info_;
    std::string severity_;
    std::string owner_;
    std::string id_;
};

std::ostream& operator<<(std::ostream& out, const Alarm& alarm);

}  // namespace Utility
}  // namespace Nuvora
