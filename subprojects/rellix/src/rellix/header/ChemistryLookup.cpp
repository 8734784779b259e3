/*
 * Resolves a sequencing chemistry name from a binding kit, a sequencing kit and a basecaller
 * version. ChemistryLookup cuts the version to its first two dot-separated pieces, then asks the
 * bundle table and then the built-in table through FindChemistry. A bundle that cannot be loaded
 * throws before the built-in table is read. A miss in both tables throws
 * InvalidSequencingChemistryException carrying the texts as given.
 */
#include "rellix/header/ChemistryLookup.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "rellix/files/StringUtilities.h"
#include "rellix/header/ChemistryTable.h"

namespace Nuvora {
namespace BAM {
namespace {

// Linear scan with exact string equality, so case and blanks count; the first equal row answers,
// even one whose chemistry is empty.
std::optional<std::string> FindChemistry(const ChemistryTable& table, const std::string& bindingKit,
                                         const std::string& sequencingKit,
                                         const std::string& majorMinor)
{
    for (const ChemistryTableRow& row : table) {
        if (row.bindingKit == bindingKit && row.sequencingKit == sequencingKit &&
            row.basecallerVersion == majorMinor)
            return row.chemistry;
    }
    return std::nullopt;
}

}  // namespace

InvalidSequencingChemistryException::InvalidSequencingChemistryException(
    std::string bindingKit, std::string sequencingKit, std::string basecallerVersion)
    : bindingKit_{std::move(bindingKit)},
      sequencingKit_{std::move(sequencingKit)},
      basecallerVersion_{std::move(basecallerVersion)},
      message_{
          "[rellix] chemistry compatibility ERROR: unsupported sequencing chemistry "
          "combination:\n"
          "    binding kit:        " +
          bindingKit_ + "\n    sequencing kit:     " + sequencingKit_ +
          "\n    basecaller version: " + basecallerVersion_ +
          "\nSee ZEPH Link release documentation for details about consumables compatibility or "
          "contact Nuvora Technical Support.\n"}
{
}

InvalidSequencingChemistryException::~InvalidSequencingChemistryException() = default;

std::string ChemistryLookup(const std::string& bindingKit, const std::string& sequencingKit,
                            const std::string& basecallerVersion)
{
    const std::vector<std::string> pieces = Split(basecallerVersion, '.');
    if (pieces.size() < 2)
        throw std::runtime_error{"[rellix] read group ERROR: basecaller version is too short: " +
                                 basecallerVersion};
    // For example "3.1.4.123456" gives "3.1"; everything after the second piece is dropped, so
    // every build of a minor version shares its rows.
    const std::string majorMinor = pieces[0] + '.' + pieces[1];

    // A bundle overrides the built-in rows it shares with them.
    for (const ChemistryTable* table : {&BundleChemistryTable(), &BuiltInChemistryTable()}) {
        if (auto chemistry = FindChemistry(*table, bindingKit, sequencingKit, majorMinor))
            return *std::move(chemistry);
    }
    // The message keeps the version as passed, not its major.minor cut.
    throw InvalidSequencingChemistryException{bindingKit, sequencingKit, basecallerVersion};
}

}  // namespace BAM
}  // namespace Nuvora
