#pragma once

#include <map>
#include <string>

#include "rellix/record/Tag.h"

namespace Nuvora {
namespace BAM {

/// A record's tags by two-character name, in byte-wise name order (the order
/// the encoders write them in). The map does not check the names.
using TagMap = std::map<std::string, Tag>;

}  // namespace BAM
}  // namespace Nuvora
