#pragma once

#include <cstdint>

namespace Nuvora {
namespace Data {

/// One Phred base quality from 0 to 93; larger values are stored as 93.
/// Its FASTQ character is the value plus 33 ('!' to '~').
class QualityValue {
public:
    static constexpr uint8_t MAX = 93;

    constexpr QualityValue(uint8_t value = 0) noexcept : value_{value > MAX ? MAX : value} {}

    constexpr operator uint8_t() const noexcept { return value_; }

    constexpr char Fastq() const noexcept { return static_cast<char>(value_ + 33); }

    /// The character code minus 33 (modulo 256), capped at 93.
    static constexpr QualityValue FromFastq(char c) noexcept
    {
        return QualityValue(static_cast<uint8_t>(c - 33));
    }

private:
    uint8_t value_;
};

}  // namespace Data
}  // namespace Nuvora
