#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/dynamic_bitset.hpp>

#include "tessel/Bubble.h"

namespace Nuvora {
namespace Tessel {

/// The per-read record of variant clustering: which variant positions (kept
/// bubbles of the locus graph) a read carries, its probabilities of belonging
/// to each cluster and its current cluster.
///
/// Variant v is carried when the read lies on the left branch of bubble v.
/// Indexes are checked: a variant, cluster or assignment outside the record's
/// ranges throws std::out_of_range rather than reading past the record.
class ReadVariants {
public:
    /// A record with numVariants clear variant bits, no cluster probabilities
    /// and cluster 0. A negative count throws std::invalid_argument.
    ReadVariants(std::string name, uint32_t readIndex, int32_t numVariants);

    /// A record whose variant bits are read from a text of '0' and '1', bit 0
    /// first; it holds one probability 0.0. Any other character throws
    /// std::runtime_error.
    ReadVariants(std::string name, uint32_t readIndex, const std::string& variantText);

    /// Sets bit v for every bubble v whose left branch holds this read; bits
    /// already set stay set. More bubbles than variant bits throws
    /// std::out_of_range and changes nothing.
    void SetVariants(const std::vector<Bubble>& bubbles);

    const std::string& Name() const { return name_; }
    int32_t NumVariants() const { return numVariants_; }
    bool HasVariant(int32_t v) const;
    std::string VariantString() const;

    int32_t ClusterAssignment() const { return clusterAssignment_; }
    void SetClusterAssignment(int32_t k) { clusterAssignment_ = k; }

    double ClusterProbability(int32_t k) const;
    void SetClusterProbability(int32_t k, double p);

    /// Random start for n clusters: the first probability is drawn from
    /// [0.001, 0.999) and each further one is the previous one times a fresh
    /// draw from that range, so they fall geometrically (unnormalised). The
    /// draws come from a Mersenne Twister seeded from the read's name: a
    /// record with the same name gets the same start, on every run.
    void InitClusterProbabilities(int32_t n);

    /// Random start with cluster seed at 0.5; the other clusters, in order,
    /// each get the previous value (starting from 0.5) times a uniform draw
    /// from [0, 1), from a generator seeded from the read's name as above.
    void InitSeededClusterProbabilities(int32_t n, int32_t seed);

    /// "name index bits", then, once probabilities exist,
    /// " nclusters:N p0 p1 ... clusterAssignment: c clusterProb:pc".
    std::string ToString() const;

private:
    std::string name_;
    int32_t clusterAssignment_ = 0;
    uint32_t readIndex_;
    int32_t numVariants_;
    std::vector<double> clusterProb_;
    boost::dynamic_bitset<uint64_t> variants_;
};

}  // namespace Tessel
}  // namespace Nuvora
