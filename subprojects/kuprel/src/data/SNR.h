#pragma once

#include <ostream>
#include <vector>

namespace Nuvora {
namespace Data {

/// The signal-to-noise ratios of the four base channels A, C, G and T.
class SNR {
public:
    float A;
    float C;
    float G;
    float T;

    SNR(float a, float c, float g, float t) : A{a}, C{c}, G{g}, T{t} {}
    /// The first four values are A, C, G and T; fewer than four throw
    /// std::invalid_argument.
    SNR(const std::vector<float>& values);

    operator std::vector<float>() const { return {A, C, G, T}; }

    /// Channel i in the order A, C, G, T; std::out_of_range outside 0 to 3.
    float& operator[](int i);
    const float& operator[](int i) const;

    bool operator==(const SNR& other) const = default;

    float Minimum() const;

    /// Per channel: lo's value below lo, hi's value above hi, else the value.
    static SNR Clamp(const SNR& value, const SNR& lo, const SNR& hi);
};

/// Writes "SNR(A=1.5, C=2, G=3, T=4)".
std::ostream& operator<<(std::ostream& os, const SNR& snr);

}  // namespace Data
}  // namespace Nuvora
