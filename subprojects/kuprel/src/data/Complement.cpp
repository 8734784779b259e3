/*
 * Builds two base-complement lookup tables at compile time, then answers single-byte and
 * whole-sequence complement queries by indexing them.
 */
#include "data/Complement.h"

#include <algorithm>

namespace Nuvora {
namespace Data {
namespace {

constexpr std::array<uint8_t, 256> MakeIupacTable()
{
    // Zero-initialised, so every byte not listed maps to 0. Each upper-case letter also fills its
    // lower-case slot with the same upper-case complement.
    std::array<uint8_t, 256> table{};
    constexpr const char* from = "ACGTURYKMBVDHSWN*-";
    constexpr const char* to = "TGCAAYRMKVBHDSWN*-";
    for (int i = 0; from[i] != '\0'; ++i) {
        const auto upper = static_cast<uint8_t>(from[i]);
        table[upper] = static_cast<uint8_t>(to[i]);
        if (upper >= 'A' && upper <= 'Z') table[upper - 'A' + 'a'] = static_cast<uint8_t>(to[i]);
    }
    return table;
}

constexpr std::array<uint8_t, 128> MakeCaseKeepingTable()
{
    std::array<uint8_t, 128> table{};
    for (auto& entry : table) entry = 4;
    constexpr const char* from = "ACGTUNacgtu-* ";
    constexpr const char* to = "TGCAANtgcaa-* ";
    for (int i = 0; from[i] != '\0'; ++i) {
        table[static_cast<uint8_t>(from[i])] = static_cast<uint8_t>(to[i]);
    }
    return table;
}

constexpr auto kIupac = MakeIupacTable();
constexpr auto kCaseKeeping = MakeCaseKeepingTable();

}  // namespace

uint8_t IupacComplement(uint8_t base) noexcept
{
    return kIupac[base];
}

uint8_t CaseKeepingComplement(uint8_t base) noexcept
{
    // The range check is needed because the table has only 128 entries. Any byte from 128 up gives
    // 4.
    return base < kCaseKeeping.size() ? kCaseKeeping[base] : 4;
}

void ReverseComplementIupac(std::string& seq)
{
    // Complements each byte in place, then reverses. Bytes without a complement become '\0'.
    for (char& c : seq) c = static_cast<char>(kIupac[static_cast<uint8_t>(c)]);
    std::reverse(seq.begin(), seq.end());
}

}  // namespace Data
}  // namespace Nuvora
