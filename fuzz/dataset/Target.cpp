// Dataset XML: read, written in both path modes and read back.
//
// Input: the XML text. Nothing named inside it is opened: resource ids are
// arbitrary paths.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "FuzzInput.h"
#include "rellix/dataset/DataSet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Nuvora;
    Fuzz::QuietLogs();

    try {
        const auto dataset =
            BAM::DataSet::FromXml(std::string{reinterpret_cast<const char*>(data), size});
        dataset.TypeName();
        dataset.ResolvedResourceIds();
        for (const int32_t pathMode : {0, 1}) {
            std::ostringstream written;
            dataset.SaveToStream(written, pathMode);
            std::ostringstream rewritten;
            BAM::DataSet::FromXml(written.str()).SaveToStream(rewritten, pathMode);
        }
    } catch (const std::exception&) {
    }
    return 0;
}
