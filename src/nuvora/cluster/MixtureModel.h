#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "tessel/ReadVariants.h"

namespace Nuvora {
namespace Selvo {

/// A mixture of independent Bernoulli distributions over the variant bits of
/// one locus's reads, one component per cluster, fitted by a fixed number of
/// expectation-maximisation iterations. Works on the reads in place: each read
/// ends with one probability per cluster and an assignment to one cluster.
///
/// Reads of the K most common variant strings start tied to their own
/// cluster; every other read starts at random. The random start values are
/// drawn from generators seeded from the read names, so a fit is the same on
/// every run.
class MixtureModel {
public:
    /// Builds the model and initialises every read. Throws std::runtime_error
    /// "No haplotypes" without reads, "No variants in data" when the reads
    /// carry no variant bits, and "Model not Initialized, or  no data?" when
    /// numClusters is not positive.
    MixtureModel(std::vector<Tessel::ReadVariants>& reads, int32_t numClusters, int32_t iterations);

    /// Runs exactly `iterations` rounds of an E step followed by an M step.
    void Fit(std::vector<Tessel::ReadVariants>& reads);

    /// How many distinct assignments are held by more than minReads reads.
    static int32_t CountClusters(const std::vector<Tessel::ReadVariants>& reads, int32_t minReads);

    std::string ToString() const;

    /// The log-likelihood of a read under one theta row, starting from -1.0.
    double LogLikelihood(const std::vector<double>& row, const Tessel::ReadVariants& read) const;
    double TotalLogLikelihood(const std::vector<Tessel::ReadVariants>& reads) const;
    std::vector<double> ClusterScores() const;

    const std::vector<std::vector<double>>& Theta() const noexcept { return theta_; }
    int32_t HaplotypeRank(const std::string& variants) const;

    static constexpr double kMinProbability = 1e-5;
    static constexpr double kMaxProbability = 0.99999;

private:
    /// The variant bits of every read, packed 64 to a word, so an iteration
    /// touches no ReadVariants and allocates nothing.
    struct PackedReads {
        size_t wordsPerRead = 0;
        std::vector<uint64_t> words;
        bool Has(size_t read, size_t v) const
        {
            return (words[read * wordsPerRead + v / 64] >> (v % 64)) & 1U;
        }
    };

    void RankHaplotypes(const std::vector<Tessel::ReadVariants>& reads);
    void InitParameters();
    double Likelihood(const std::vector<double>& row, size_t read) const;
    double ScaledLikelihoods(size_t read, const double* probabilities);
    void UpdateRead(size_t read, double* probabilities, int32_t& assignment);
    void ExpectationStep();
    void MaximizationStep();
    static std::string RowToString(const std::vector<double>& row);

    int32_t iterations_;
    int32_t numClusters_;
    int32_t numVariants_ = 0;
    double minValue_ = 1e-6;
    std::vector<double> workspace_;
    std::vector<std::vector<double>> theta_;
    std::unordered_map<std::string, int32_t> haplotypeRank_;

    // Fitting state: the reads' bits and probabilities (read-major, K per read)
    // and assignments, copied back into the reads when Fit ends.
    PackedReads packed_;
    std::vector<double> probabilities_;
    std::vector<int32_t> assignments_;
    std::vector<double> numerators_;
};

}  // namespace Selvo
}  // namespace Nuvora
