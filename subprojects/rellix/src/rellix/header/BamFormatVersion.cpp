/*
 * Parses and prints a major.minor.revision version. The text is split on dots and up to three
 * pieces are read with std::stoi. Any exception from that step is rethrown as one runtime_error
 * that names the text and nests the original reason. Negative numbers are rejected after parsing,
 * and Current and Minimum are constant-initialized.
 */
#include "rellix/header/BamFormatVersion.h"

#include <exception>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "rellix/files/StringUtilities.h"

namespace Nuvora {
namespace BAM {

constinit const BamFormatVersion BamFormatVersion::Current{3, 0, 7};
constinit const BamFormatVersion BamFormatVersion::Minimum{3, 0, 1};

BamFormatVersion::BamFormatVersion(const std::string& text)
{
    try {
        // Split drops a trailing empty piece, so "3.0." gives two pieces and revision stays 0,
        // while "3..1" keeps an empty middle piece that stoi rejects.
        const std::vector<std::string> pieces = Split(text, '.');
        if (pieces.empty())
            throw std::runtime_error{"[rellix] version string parsing ERROR: empty string"};
        major_ = std::stoi(pieces[0]);
        if (pieces.size() > 1) minor_ = std::stoi(pieces[1]);
        if (pieces.size() > 2) revision_ = std::stoi(pieces[2]);
    } catch (const std::exception& e) {
        std::ostringstream msg;
        msg << "[rellix] version string parsing ERROR: failed to parse:\n"
            << "  version: " << text << '\n'
            << "  reason: " << e.what();
        throw std::runtime_error{msg.str()};
    }

    if (major_ < 0 || minor_ < 0 || revision_ < 0)
        throw std::runtime_error{"[rellix] version string ERROR: cannot contain negative numbers"};
}

std::string BamFormatVersion::ToString() const
{
    std::ostringstream out;
    out << major_ << '.' << minor_ << '.' << revision_;
    return out.str();
}

std::ostream& operator<<(std::ostream& out, const BamFormatVersion& version)
{
    return out << version.ToString();
}

}  // namespace BAM
}  // namespace Nuvora
