#pragma once

#include <exception>
#include <string>

namespace Nuvora {
namespace BAM {

/// A failure of the BAM writer: "[rellix] BAM writer ERROR: <reason>:\n
/// file: <name>", followed by "\n  reason: " and the system's error text when
/// errno is set at construction.
class BamWriterException : public std::exception {
public:
    BamWriterException(const std::string& filename, const std::string& reason);

    const char* what() const noexcept override;

private:
    std::string message_;
};

}  // namespace BAM
}  // namespace Nuvora
