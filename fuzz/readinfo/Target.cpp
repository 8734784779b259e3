// pigmora's read table: the read-information file tovra cluster writes,
// which users may edit by hand. Input: the file's bytes.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "FuzzInput.h"
#include "nuvora/pigmora/PigmorerReadInfo.h"
#include "nuvora/pigmora/PigmorerSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Nuvora;
    Fuzz::QuietLogs();

    Selvo::PigmorerSettings settings;
    settings.readInfoFile = Fuzz::WriteScratchFile(
        "reads.info.txt", std::string_view{reinterpret_cast<const char*>(data), size});
    try {
        Selvo::loadReadInfo(settings);
    } catch (const std::exception&) {
    }
    return 0;
}
