/*
 * Derives read-group IDs from MD5 digests computed with htslib's hts_md5 functions. Md5Hex owns
 * the digest context through a unique_ptr whose deleter calls hts_md5_destroy, so the context is
 * released on every path out of the function. The ID functions join their inputs with "//" and
 * keep the first IdLength hex digits of the digest.
 */
#include "rellix/header/ReadGroupId.h"

#include <htslib/hts.h>

#include <memory>
#include <stdexcept>

namespace Nuvora {
namespace BAM {
namespace {

struct Md5ContextDeleter {
    void operator()(hts_md5_context* context) const noexcept { hts_md5_destroy(context); }
};

constexpr size_t IdLength = 8;

}  // namespace

std::string Md5Hex(const std::string& text)
{
    const std::unique_ptr<hts_md5_context, Md5ContextDeleter> context{hts_md5_init()};
    if (!context) throw std::runtime_error{"[rellix] MD5 hash ERROR: could not initialize context"};

    hts_md5_update(context.get(), text.data(), text.size());
    // MD5 digests are 16 bytes.
    unsigned char digest[16];
    hts_md5_final(digest, context.get());
    // Room for 32 hex digits plus the terminating NUL.
    char hex[33];
    hts_md5_hex(hex, digest);
    return std::string(hex, 32);
}

std::string ComputeReadGroupId(const std::string& movieName, const std::string& readType)
{
    // For example, "m1" and "SUBREAD" hash "m1//SUBREAD", and the ID is the first 8 digits of that
    // digest.
    return Md5Hex(movieName + "//" + readType).substr(0, IdLength);
}

std::string ComputeBarcodedReadGroupId(const std::string& movieName, const std::string& readType,
                                       const std::string& barcodeText)
{
    const std::string hash = Md5Hex(movieName + "//" + readType + "//" + barcodeText);
    // The barcode text is both hashed and appended, so one movie with different barcodes gets
    // different leading digits as well as different suffixes.
    return hash.substr(0, IdLength) + "/" + barcodeText;
}

std::string ComputeBarcodedReadGroupId(const std::string& movieName, const std::string& readType,
                                       const std::pair<int16_t, int16_t>& barcodes)
{
    return ComputeBarcodedReadGroupId(
        movieName, readType,
        std::to_string(barcodes.first) + "--" + std::to_string(barcodes.second));
}

}  // namespace BAM
}  // namespace Nuvora
