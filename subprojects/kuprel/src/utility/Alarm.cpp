#include "utility/Alarm.h"

#include <fstream>
#include <ostream>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace Nuvora {
namespace Utility {
namespace {

/// A random version-4 UUID in its 36-character text form. One generator
/// serves the process; it is made, thread-safely, at the first alarm.
std::string NewAlarmId()
{
    static boost::uuids::random_generator generator;
    return boost::uuids::to_string(generator());
}

/// Pretty text with an indent of 4 blanks, non-ASCII characters passed
/// through, invalid UTF-8 rejected.
std::string JsonText(const nlohmann::json& json)
{
    return json.dump(4, ' ', false, nlohmann::json::error_handler_t::strict);
}

std::string AlarmsText(const std::vector<Alarm>& alarms)
{
    nlohmann::json array = nlohmann::json::array();
    for (const Alarm& alarm : alarms) array.push_back(alarm.ToJson());
    return JsonText(array);
}

/// The text is made before the file is opened, so that a failing
/// serialisation leaves an existing file untouched.
void WriteText(const std::string& filename, const std::string& text)
{
    std::ofstream out{filename, std::ios::out | std::ios::trunc};
    if (out) out << text;
}

}  // namespace

Alarm::Alarm(std::string name, std::string message, std::string severity, std::string info,
             std::string exception)
    : message_{std::move(message)},
      name_{std::move(name)},
      exception_{std::move(exception)},
      info_{std::move(info)},
      severity_{std::move(severity)},
      id_{NewAlarmId()}
{
}

Alarm::Alarm(std::string name, std::string message)
    : Alarm{std::move(name), std::move(message), "ERROR", "", ""}
{
}

Alarm& Alarm::Exception(std::string exception)
{
    exception_ = std::move(exception);
    return *this;
}

Alarm& Alarm::Id(std::string id)
{
    id_ = std::move(id);
    return *this;
}

Alarm& Alarm::Info(std::string info)
{
    info_ = std::move(info);
    return *this;
}

Alarm& Alarm::Message(std::string message)
{
    message_ = std::move(message);
    return *this;
}

Alarm& Alarm::Name(std::string name)
{
    name_ = std::move(name);
    return *this;
}

Alarm& Alarm::Owner(std::string owner)
{
    owner_ = std::move(owner);
    return *this;
}

Alarm& Alarm::Severity(std::string severity)
{
    severity_ = std::move(severity);
    return *this;
}

nlohmann::json Alarm::ToJson() const
{
    nlohmann::json json = nlohmann::json::object();
    json["name"] = name_;
    json["message"] = message_;
    json["id"] = id_;
    json["exception"] = exception_;
    json["severity"] = severity_;
    json["owner"] = owner_;
    return json;
}

void Alarm::Print(std::ostream& out) const
{
    out << JsonText(ToJson());
}

void Alarm::Print(const std::string& filename) const
{
    WriteText(filename, JsonText(ToJson()));
}

void Alarm::WriteAlarms(std::ostream& out, const std::vector<Alarm>& alarms)
{
    out << AlarmsText(alarms);
}

void Alarm::WriteAlarms(const std::string& filename, const std::vector<Alarm>& alarms)
{
    WriteText(filename, AlarmsText(alarms));
}

std::ostream& operator<<(std::ostream& out, const Alarm& alarm)
{
    alarm.Print(out);
    return out;
}

}  // namespace Utility
}  // namespace Nuvora
