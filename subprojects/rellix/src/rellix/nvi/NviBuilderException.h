#pragma once

#include <exception>
#include <string>

namespace Nuvora {
namespace BAM {

/// A failure of the NVI builder with its temporary file: "[rellix] NVI index
/// builder ERROR: <reason>:\n  file: <file>".
class NviBuilderException : public std::exception {
public:
    NviBuilderException(const std::string& filename, const std::string& reason);

    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace BAM
}  // namespace Nuvora
