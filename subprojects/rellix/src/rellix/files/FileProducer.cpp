#include "rellix/files/FileProducer.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <sstream>
#include <stdexcept>

#include "rellix/files/ErrnoReason.h"

namespace Nuvora {
namespace BAM {
namespace {

bool ExceptionInFlight()
{
    return std::uncaught_exceptions() > 0 || std::current_exception() != nullptr;
}

}  // namespace

FileProducer::FileProducer(std::string targetFilename)
    : FileProducer{targetFilename, targetFilename + ".tmp"}
{
}

FileProducer::FileProducer(std::string targetFilename, std::string tempFilename)
    : targetFilename_{std::move(targetFilename)}, tempFilename_{std::move(tempFilename)}
{
    if (targetFilename_.empty()) {
        throw std::runtime_error{
            "[rellix] temp file producer ERROR: cannot write to file with empty filename"};
    }
    if (targetFilename_ == "-") tempFilename_ = targetFilename_;  // standard output: no move
}

FileProducer::~FileProducer() noexcept(false)
{
    if (tempFilename_ == "-" || ExceptionInFlight()) return;

    errno = 0;
    if (std::rename(tempFilename_.c_str(), targetFilename_.c_str()) != 0) {
        std::ostringstream msg;
        msg << "[rellix] temp file producer ERROR: could not move temporary file to its target "
               "name:\n"
            << "  temporary file: " << tempFilename_ << '\n'
            << "  file: " << targetFilename_;
        AppendErrnoReason(msg);
        throw std::runtime_error{msg.str()};
    }
}

}  // namespace BAM
}  // namespace Nuvora
