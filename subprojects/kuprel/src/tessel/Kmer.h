#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <string>
#include <vector>

namespace Nuvora {
namespace Tessel {

/// Base codes: A 0, C 1, G 2, T 3; the complement of code c is 3 - c.
/// Every k-mer value holds its bases two bits each, the first base in the most
/// significant used pair and the last base in bits 0 and 1.

/// Code of every byte: A/a 0, C/c 1, G/g 2, T/t 3, the bytes 0 to 3 as
/// themselves, every other byte 4 (not a base).
inline constexpr std::array<uint8_t, 256> BaseCodeTable = [] {
    std::array<uint8_t, 256> table{};
    table.fill(4);
    for (uint8_t code = 0; code < 4; ++code) {
        table[code] = code;
        table[static_cast<uint8_t>("ACGT"[code])] = code;
        table[static_cast<uint8_t>("acgt"[code])] = code;
    }
    return table;
}();

/// The code of a byte through BaseCodeTable.
constexpr uint8_t BaseCode(char byte) noexcept
{
    return BaseCodeTable[static_cast<uint8_t>(byte)];
}

/// The low 2k bits set (all 64 at k = 32, none at k = 0).
constexpr uint64_t LowBitsMask(uint8_t k) noexcept
{
    return k >= 32 ? ~uint64_t{0} : (uint64_t{1} << (2 * k)) - 1;
}

/// 64-bit integer mix of x; a bijection of 64-bit values.
constexpr uint64_t Hash64(uint64_t x) noexcept
{
    uint64_t a = (x << 21) - x - 1;
    a ^= a >> 24;
    a *= 265;
    a ^= a >> 14;
    a *= 21;
    a ^= a >> 28;
    a += a << 31;
    return a;
}

/// Hash64's mix kept within the low 2k bits: a permutation of the 2k-bit
/// values, equal to Hash64 at k = 32.
constexpr uint64_t MaskedHash64(uint64_t value, uint8_t k) noexcept
{
    const uint64_t mask = LowBitsMask(k);
    uint64_t a = ((value << 21) - value - 1) & mask;
    a = ((a ^ (a >> 24)) * 265) & mask;
    a = ((a ^ (a >> 14)) * 21) & mask;
    a = ((a ^ (a >> 28)) * 0x80000001ULL) & mask;
    return a;
}

/// Value of the reverse complement of the k bases in the low 2k bits of
/// value; higher input bits have no effect. No loop over the bases.
constexpr uint64_t ReverseComplementValue(uint64_t value, uint8_t k) noexcept
{
    uint64_t w = ~value;
    w = ((w << 2) & 0xCCCCCCCCCCCCCCCCULL) | ((w >> 2) & 0x3333333333333333ULL);
    w = ((w << 4) & 0xF0F0F0F0F0F0F0F0ULL) | ((w >> 4) & 0x0F0F0F0F0F0F0F0FULL);
    w = __builtin_bswap64(w);
    return k == 0 ? 0 : w >> (64 - 2 * k);
}

/// A run of 1 to 32 DNA bases packed two bits per base, with a strand flag
/// (toggled by every reverse complement) and its size k. Copied freely and
/// held by value.
///
/// Two canonical families exist and are not interchangeable: by value
/// (CanonicalValue, Canonicalize, Canonical) and by masked hash
/// (HashCanonicalValue, HashCanonical, HashCanonicalize). In both, a
/// palindrome selects its reverse complement, so canonicalising one in place
/// toggles its strand on every call.
class Kmer {
public:
    /// value in bits 64 to 127, strand in 56 to 63, size in 48 to 55: packed
    /// numbers order by value, then strand, then size.
    using PackedValue = unsigned __int128;

    uint64_t value = 0;
    uint8_t strand = 0;
    uint8_t size = 0;

    constexpr Kmer() noexcept = default;
    constexpr Kmer(uint64_t value_, uint8_t strand_, uint8_t size_) noexcept
        : value{value_}, strand{strand_}, size{size_}
    {
    }
    explicit constexpr Kmer(PackedValue packed) noexcept
        : value{static_cast<uint64_t>(packed >> 64)},
          strand{static_cast<uint8_t>(packed >> 56)},
          size{static_cast<uint8_t>(packed >> 48)}
    {
    }

    constexpr PackedValue Packed() const noexcept
    {
        return (PackedValue{value} << 64) | (PackedValue{strand} << 56) | (PackedValue{size} << 48);
    }

    /// Appends a base as the new last base and drops the first. A char is a
    /// base letter (read through BaseCodeTable); any other integer is a base
    /// code of which only the low two bits count.
    template <std::integral Base>
    constexpr void PushBack(Base base) noexcept
    {
        value = ((value << 2) & LowBitsMask(size)) | Code(base);
    }

    /// Prepends a base as the new first base and drops the last.
    template <std::integral Base>
    constexpr void PushFront(Base base) noexcept
    {
        value = (Code(base) << (2 * size - 2)) | (value >> 2);
    }

    constexpr uint8_t FirstBase() const noexcept { return (value >> (2 * size - 2)) & 3; }
    constexpr uint8_t LastBase() const noexcept { return value & 3; }
    constexpr uint8_t FirstBaseComplement() const noexcept { return 3 - FirstBase(); }
    constexpr uint8_t LastBaseComplement() const noexcept { return 3 - LastBase(); }

    constexpr void ReverseComplement() noexcept
    {
        value = ReverseComplementValue(value, size);
        strand ^= 1;
    }

    /// Hash64 of the value; strand and size take no part.
    constexpr uint64_t Hash() const noexcept { return Hash64(value); }
    constexpr uint64_t ReverseComplementHash() const noexcept
    {
        return MaskedHash64(ReverseComplementValue(value, size), size);
    }

    constexpr uint64_t CanonicalValue() const noexcept
    {
        const uint64_t rc = ReverseComplementValue(value, size);
        return rc < value ? rc : value;
    }

    /// Becomes the reverse complement when value >= its reverse complement.
    constexpr void Canonicalize() noexcept
    {
        const uint64_t rc = ReverseComplementValue(value, size);
        TakeWhen(rc, value >= rc);
    }

    constexpr Kmer Canonical() const noexcept
    {
        Kmer copy = *this;
        copy.Canonicalize();
        return copy;
    }

    constexpr uint64_t HashCanonicalValue() const noexcept
    {
        const uint64_t rc = ReverseComplementValue(value, size);
        return MaskedHash64(rc, size) > MaskedHash64(value, size) ? value : rc;
    }

    /// Becomes the reverse complement when its masked hash is less than or
    /// equal to the masked hash of the value.
    constexpr void HashCanonicalize() noexcept
    {
        const uint64_t rc = ReverseComplementValue(value, size);
        TakeWhen(rc, MaskedHash64(rc, size) <= MaskedHash64(value, size));
    }

    constexpr Kmer HashCanonical() const noexcept
    {
        Kmer copy = *this;
        copy.HashCanonicalize();
        return copy;
    }

    /// The k letters, first base first.
    std::string ToString() const;

    /// Longest run of equal neighbouring two-base groups, read from the last
    /// base backwards; 0 when no two neighbouring groups are equal, and 0 or 1
    /// for k below 4.
    uint8_t DinucleotideRepeatLength() const noexcept;

    /// Orders by masked hash under this k-mer's size.
    constexpr bool operator<(const Kmer& other) const noexcept
    {
        return MaskedHash64(value, size) < MaskedHash64(other.value, size);
    }
    constexpr bool operator>(const Kmer& other) const noexcept { return other < *this; }
    constexpr bool operator<=(const Kmer& other) const noexcept { return !(other < *this); }
    constexpr bool operator>=(const Kmer& other) const noexcept { return !(*this < other); }

    /// Equal value and strand; size takes no part.
    constexpr bool operator==(const Kmer& other) const noexcept
    {
        return value == other.value && strand == other.strand;
    }
    constexpr bool operator!=(const Kmer& other) const noexcept { return !(*this == other); }

private:
    /// Becomes the reverse complement rc, without a branch, when flip holds.
    constexpr void TakeWhen(uint64_t rc, bool flip) noexcept
    {
        value = flip ? rc : value;
        strand ^= static_cast<uint8_t>(flip);
    }

    template <std::integral Base>
    static constexpr uint64_t Code(Base base) noexcept
    {
        if constexpr (std::same_as<Base, char>) {
            return BaseCode(base) & 3;
        } else {
            return static_cast<uint64_t>(base) & 3;
        }
    }
};

/// The bases spelled by a path of k-mers: the first k-mer's text, then the
/// last letter of every further k-mer, each flipped to the first k-mer's
/// strand first. Overlaps are not checked.
std::string KmersToSequence(const std::vector<Kmer>& path);

}  // namespace Tessel
}  // namespace Nuvora
