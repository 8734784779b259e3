// Chemistry bundle files: the "chemistry.xml" that the folder named by the
// bundle environment variable holds, read into a chemistry table.
//
// Input: the file's bytes, written as "bundle/chemistry.xml" in the scratch
// folder and read from there. The table is read directly rather than through
// the lookup: the lookup reads a folder's file once per process.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "rellix/header/ChemistryTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Nuvora;
    Fuzz::QuietLogs();

    static const bool folder =
        std::filesystem::create_directories(Fuzz::ScratchFolder() + "/bundle");
    (void)folder;
    const std::string file = Fuzz::WriteScratchFile(
        "bundle/chemistry.xml", std::string_view{reinterpret_cast<const char*>(data), size});
    try {
        BAM::ChemistryTableFromXml(file);
    } catch (const BAM::BundleChemistryMappingException&) {
    }
    return 0;
}
