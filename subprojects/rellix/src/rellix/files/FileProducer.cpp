/*
 * Writes an output under a temporary name and moves it onto the target, either on Commit or in the
 * destructor when no exception is active. The target "-" means standard output and has no
 * temporary file. Each call then does nothing, returns -1 or returns "-".
 */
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
    // uncaught_exceptions covers stack unwinding. current_exception is non-null inside a catch
    // handler, so a producer destroyed there also skips the move.
    return std::uncaught_exceptions() > 0 || std::current_exception() != nullptr;
}

}  // namespace

FileProducer::FileProducer(std::string targetFilename)
    : FileProducer{targetFilename, targetFilename + ".tmp"}
{
}

FileProducer::FileProducer(std::string targetFilename, std::string tempStem)
    : targetFilename_{std::move(targetFilename)}
{
    if (targetFilename_.empty()) {
        throw std::runtime_error{
            "[rellix] temp file producer ERROR: cannot write to file with empty filename"};
    }
    // The standard output has no file to create or move.
    if (targetFilename_ != "-") file_ = std::make_unique<TempFile>(targetFilename_, tempStem);
}

const std::string& FileProducer::TempFilename() const
{
    return file_ ? file_->TempFilename() : targetFilename_;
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

void FileProducer::Commit(const TempFile::RenameFunction& rename)
{
    if (!file_ || committed_) return;
    // Set before the move, so that a failed move, which throws, is not tried again by the
    // destructor.
    committed_ = true;
    if (file_->MoveToTarget(rename)) return;

    std::ostringstream msg;
    msg << "[rellix] temp file producer ERROR: could not move temporary file to its target "
           "name:\n"
        << "  temporary file: " << TempFilename() << '\n'
        << "  file: " << targetFilename_;
    AppendErrnoReason(msg);
    // Runs after AppendErrnoReason, so that the message carries the move's errno and not one left
    // by the removal.
    file_->Remove();
    throw std::runtime_error{msg.str()};
}

}  // namespace BAM
}  // namespace Nuvora
