#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Nuvora {
namespace BAM {

/// The 32 lowercase hexadecimal digits of the MD5 digest of the text's bytes.
/// Throws std::runtime_error when no digest context can be created.
std::string Md5Hex(const std::string& text);

/// The read-group ID of a movie and read type: the first 8 digits of the MD5
/// of "<movie>//<read type>", so that both always give the same ID.
std::string ComputeReadGroupId(const std::string& movieName, const std::string& readType);

/// "<8 digits>/<barcode text>", the 8 digits from the MD5 of
/// "<movie>//<read type>//<barcode text>". The barcode text, usually
/// "<forward>--<reverse>", is not checked.
std::string ComputeBarcodedReadGroupId(const std::string& movieName, const std::string& readType,
                                       const std::string& barcodeText);

/// As above with the barcode text "<forward>--<reverse>" in signed decimal.
std::string ComputeBarcodedReadGroupId(const std::string& movieName, const std::string& readType,
                                       const std::pair<int16_t, int16_t>& barcodes);

}  // namespace BAM
}  // namespace Nuvora
