/*
 * Implements the four-channel SNR value: building it from a vector, indexed channel access, the
 * minimum, per-channel clamping and printing. Both index operators share one switch, because the
 * mutable operator calls the const one. Clamp relies on that indexing to walk channels 0 to 3 in
 * A, C, G, T order.
 */
#include "data/SNR.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace Nuvora {
namespace Data {
namespace {

void CheckValueCount(const std::vector<float>& values)
{
    // Only the first four values are read and any extra values are ignored, so {1, 2, 3, 4, 5}
    // gives SNR(1, 2, 3, 4).
    if (values.size() < 4) {
        throw std::invalid_argument("[kuprel] SNR ERROR: needs four values (A, C, G, T), got " +
                                    std::to_string(values.size()));
    }
}

}  // namespace

SNR::SNR(const std::vector<float>& values) : SNR(0, 0, 0, 0)
{
    CheckValueCount(values);
    A = values[0];
    C = values[1];
    G = values[2];
    T = values[3];
}

float& SNR::operator[](int i)
{
    // The call reuses the const overload's switch. The returned reference names a member of a
    // non-const object, so writing through it is allowed.
    return const_cast<float&>(std::as_const(*this)[i]);
}

const float& SNR::operator[](int i) const
{
    switch (i) {
        case 0:
            return A;
        case 1:
            return C;
        case 2:
            return G;
        case 3:
            return T;
        default:
            throw std::out_of_range("[kuprel] SNR ERROR: channel " + std::to_string(i) +
                                    " is not one of 0 to 3");
    }
}

float SNR::Minimum() const
{
    return std::min({A, C, G, T});
}

SNR SNR::Clamp(const SNR& value, const SNR& lo, const SNR& hi)
{
    SNR result = value;
    for (int i = 0; i < 4; ++i) {
        // The lower bound is tested first, so lo wins if lo is above hi. Example: with bounds 4
        // and 10, a value of 1 gives 4 and a value of 20 gives 10.
        if (value[i] < lo[i]) {
            result[i] = lo[i];
        } else if (hi[i] < value[i]) {
            result[i] = hi[i];
        }
    }
    return result;
}

std::ostream& operator<<(std::ostream& os, const SNR& snr)
{
    return os << "SNR(A=" << double{snr.A} << ", C=" << double{snr.C} << ", G=" << double{snr.G}
              << ", T=" << double{snr.T} << ')';
}

}  // namespace Data
}  // namespace Nuvora
