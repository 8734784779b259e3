#include "nuvora/pigmora/OutputCleanup.h"

#include <unistd.h>

namespace Nuvora {
namespace Selvo {

OutputCleanup::OutputCleanup(std::string output) : output_{std::move(output)} {}

OutputCleanup::~OutputCleanup()
{
    if (keep_) return;
    // Names that are not there are fine: the run may have failed before
    // making them. unlink leaves a folder standing under one of the names.
    ::unlink((output_ + ".tmp").c_str());
    if (!inPlace_) return;
    ::unlink((output_ + ".bai").c_str());
    ::unlink(output_.c_str());
}

}  // namespace Selvo
}  // namespace Nuvora
