#pragma once

namespace Nuvora {
namespace Data {

/// A read accuracy in [0, 1], or exactly -1 for "unset". Values below 0 are
/// stored as 0 and values above 1 as 1.
class Accuracy {
public:
    static constexpr float UNSET = -1.0f;

    constexpr Accuracy(float value) noexcept
        : value_{value == UNSET ? UNSET
                 : value < 0.0f ? 0.0f
                 : value > 1.0f ? 1.0f
                                : value}
    {
    }

    constexpr operator float() const noexcept { return value_; }

private:
    float value_;
};

}  // namespace Data
}  // namespace Nuvora
