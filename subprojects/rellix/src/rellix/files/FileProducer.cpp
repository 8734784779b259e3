#include "rellix/files/FileProducer.h"

#include <cerrno>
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
    if (targetFilename_ == "-") {
        tempFilename_ = targetFilename_;  // standard output: no move
    } else {
        file_ = std::make_unique<TempFile>(targetFilename_, tempFilename_);
    }
}

FileProducer::~FileProducer()
{
    if (!file_ || committed_) return;
    if (!ExceptionInFlight()) file_->MoveToTarget();
    // TempFile removes the file when it was not moved.
}

int FileProducer::Create()
{
    if (!file_) return -1;
    if (!file_->Create()) return -1;
    return file_->ReleaseDescriptor();
}

void FileProducer::Commit()
{
    if (!file_ || committed_) return;
    committed_ = true;
    if (file_->MoveToTarget()) return;

    std::ostringstream msg;
    msg << "[rellix] temp file producer ERROR: could not move temporary file to its target "
           "name:\n"
        << "  temporary file: " << tempFilename_ << '\n'
        << "  file: " << targetFilename_;
    AppendErrnoReason(msg);
    file_->Remove();
    throw std::runtime_error{msg.str()};
}

}  // namespace BAM
}  // namespace Nuvora
