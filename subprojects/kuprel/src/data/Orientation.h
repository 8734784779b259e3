#pragma once

namespace Nuvora {
namespace Data {

/// The direction in which per-base features are presented: NATIVE is the
/// read's own direction (the order they are stored in), GENOMIC the
/// direction of the forward reference strand.
enum class Orientation { NATIVE = 0, GENOMIC = 1 };

}  // namespace Data
}  // namespace Nuvora
