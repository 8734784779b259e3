#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace Nuvora {
namespace BAM {
namespace testing {

/// Sets an environment variable (or unsets it, for no value) for the life of
/// the object, then restores what it was. Tests only.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(std::string name, const std::optional<std::string>& value)
        : name_{std::move(name)}
    {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        Set(value);
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;
    ~ScopedEnvironmentVariable() { Set(old_); }

    void Set(const std::optional<std::string>& value) const
    {
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace testing
}  // namespace BAM
}  // namespace Nuvora
