// NVI index files through the loader; an index that loads is saved and
// loaded again.
//
// Input: the index as it is before BGZF compression; it is compressed here,
// so the fuzzer mutates the index itself rather than deflate blocks.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "rellix/nvi/NviIndexIO.h"
#include "rellix/nvi/NviRawData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Nuvora;
    Fuzz::QuietLogs();

    const std::string_view bytes{reinterpret_cast<const char*>(data), size};
    try {
        BAM::NviRawData index;
        BAM::NviIndexIO::Load(index, Fuzz::WriteScratchBgzf("input.nvi", bytes, false));
        const std::string copy = Fuzz::ScratchFolder() + "/copy.nvi";
        BAM::NviIndexIO::Save(index, copy);
        BAM::NviRawData reloaded;
        BAM::NviIndexIO::Load(reloaded, copy);
    } catch (const std::exception&) {
    }
    return 0;
}
