/*
 * Fits a Bernoulli mixture to the reads' variant bits. The constructor checks the input, ranks the
 * distinct variant strings by count, seeds each read's cluster probabilities and sets every theta
 * entry to 0.5. Fit copies bits, probabilities and assignments into flat arrays. It then
 * alternates ExpectationStep, which rescores each read through UpdateRead, with MaximizationStep,
 * which re-estimates theta from those scores, and finally writes the results back. Clamp keeps
 * stored probabilities and theta entries away from exact 0 and 1.
 */
#include "nuvora/cluster/MixtureModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>

namespace Nuvora {
namespace Selvo {
namespace {

// Limits a value to [1e-5, 0.99999]; for example 1.0, the only cluster's share when K is 1,
// becomes 0.99999.
double Clamp(double q)
{
    if (q > MixtureModel::kMaxProbability) return MixtureModel::kMaxProbability;
    if (q < MixtureModel::kMinProbability) return MixtureModel::kMinProbability;
    return q;  // NaN compares false both ways and stays NaN
}

}  // namespace

MixtureModel::MixtureModel(std::vector<Tessel::ReadVariants>& reads, int32_t numClusters,
                           int32_t iterations)
    : iterations_{iterations}, numClusters_{numClusters}
{
    if (reads.empty()) throw std::runtime_error{"No haplotypes"};
    numVariants_ = reads.front().NumVariants();
    if (numVariants_ == 0) throw std::runtime_error{"No variants in data"};
    // A model without clusters can store no probability; refuse it up front
    // instead of leaving reads with probabilities that were never set.
    if (numClusters_ <= 0) throw std::runtime_error{"Model not Initialized, or  no data?"};

    theta_.assign(static_cast<size_t>(numClusters_),
                  std::vector<double>(static_cast<size_t>(numVariants_), 0.0));
    // Ranks must exist before the loop below looks up every read's string; at() finds each one,
    // since every read was counted.
    RankHaplotypes(reads);
    for (auto& read : reads) {
        const int32_t rank = haplotypeRank_.at(read.VariantString());
        // Only the numClusters most common strings get a cluster of their own; a string ranked K
        // or beyond starts unseeded.
        if (rank < numClusters_) {
            read.InitSeededClusterProbabilities(numClusters_, rank);
        } else {
            read.InitClusterProbabilities(numClusters_);
        }
    }
    workspace_.assign(static_cast<size_t>(numClusters_), 0.0);
    // Every cluster starts with the same theta, so only the seeded read probabilities tell the
    // clusters apart at first.
    InitParameters();
}

void MixtureModel::RankHaplotypes(const std::vector<Tessel::ReadVariants>& reads)
{
    std::map<std::string, int32_t> counts;
    for (const auto& read : reads) ++counts[read.VariantString()];
    std::vector<std::pair<std::string, int32_t>> ordered{counts.begin(), counts.end()};
    // Higher count comes first, and ties go by descending string: counts 10:6, 01:4, 11:4 give the
    // ranks 10=0, 11=1, 01=2.
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second > b.second;
        return a.first > b.first;
    });
    for (size_t i = 0; i < ordered.size(); ++i) {
        haplotypeRank_[ordered[i].first] = static_cast<int32_t>(i);
    }
}

int32_t MixtureModel::HaplotypeRank(const std::string& variants) const
{
    const auto it = haplotypeRank_.find(variants);
    return it == haplotypeRank_.end() ? -1 : it->second;
}

void MixtureModel::InitParameters()
{
    if (numVariants_ == 0 || numClusters_ == 0) {
        throw std::runtime_error{"Model not Initialized, or  no data?"};
    }
    for (auto& row : theta_) std::fill(row.begin(), row.end(), 0.5);
}

void MixtureModel::Fit(std::vector<Tessel::ReadVariants>& reads)
{
    // Nothing is copied back on this path, so the reads keep the constructor's start.
    if (iterations_ <= 0) return;

    const size_t n = reads.size();
    const size_t k = static_cast<size_t>(numClusters_);
    const size_t v = static_cast<size_t>(numVariants_);
    // The word count rounds up: 2 variants need 1 word and 2000 need 32.
    packed_.wordsPerRead = (v + 63) / 64;
    packed_.words.assign(n * packed_.wordsPerRead, 0);
    probabilities_.assign(n * k, 0.0);
    assignments_.assign(n, 0);
    for (size_t r = 0; r < n; ++r) {
        for (size_t b = 0; b < v; ++b) {
            if (reads[r].HasVariant(static_cast<int32_t>(b))) {
                packed_.words[r * packed_.wordsPerRead + b / 64] |= uint64_t{1} << (b % 64);
            }
        }
        for (size_t c = 0; c < k; ++c) {
            probabilities_[r * k + c] = reads[r].ClusterProbability(static_cast<int32_t>(c));
        }
        assignments_[r] = reads[r].ClusterAssignment();
    }
    numerators_.assign(v, 0.0);

    for (int32_t i = 0; i < iterations_; ++i) {
        ExpectationStep();
        MaximizationStep();
    }

    for (size_t r = 0; r < n; ++r) {
        for (size_t c = 0; c < k; ++c) {
            reads[r].SetClusterProbability(static_cast<int32_t>(c), probabilities_[r * k + c]);
        }
        reads[r].SetClusterAssignment(assignments_[r]);
    }
}

double MixtureModel::Likelihood(const std::vector<double>& row, size_t read) const
{
    double product = 1.0;
    for (size_t v = 0; v < row.size(); ++v) {
        product *= packed_.Has(read, v) ? row[v] : 1.0 - row[v];
    }
    return product;
}

// Recomputes a read's cluster weights in log space, relative to the largest,
// for reads whose plain products underflow for every cluster: their
// probabilities then stay defined instead of becoming 0/0.
double MixtureModel::ScaledLikelihoods(size_t read, const double* probabilities)
{
    double best = -std::numeric_limits<double>::infinity();
    for (size_t k = 0; k < workspace_.size(); ++k) {
        double logWeight = std::log(probabilities[k]);
        const auto& row = theta_[k];
        for (size_t v = 0; v < row.size(); ++v) {
            logWeight += std::log(packed_.Has(read, v) ? row[v] : 1.0 - row[v]);
        }
        workspace_[k] = logWeight;
        best = std::max(best, logWeight);
    }
    // No cluster has any weight left (every starting probability was 0):
    // fall back to equal weights rather than 0/0.
    double sum = 0.0;
    for (double& w : workspace_) {
        // Shifting by the largest log weight gives the best cluster weight exactly 1, so sum is at
        // least 1. For example, log weights -1500 and -1501 give 1 and 0.368, which become
        // probabilities 0.731 and 0.269.
        w = std::isfinite(best) ? std::exp(w - best) : 1.0;
        sum += w;
    }
    return sum;
}

void MixtureModel::UpdateRead(size_t read, double* probabilities, int32_t& assignment)
{
    double sum = 0.0;
    for (size_t k = 0; k < workspace_.size(); ++k) {
        // A read's probabilities from the previous round act as its prior, so each read keeps its
        // own weighting instead of sharing mixing proportions.
        workspace_[k] = Likelihood(theta_[k], read) * probabilities[k];
        sum += workspace_[k];
    }
    // !(sum > 0.0) catches both an all-zero sum and NaN; an infinite sum also takes the log-space
    // path.
    if (!(sum > 0.0) || !std::isfinite(sum)) sum = ScaledLikelihoods(read, probabilities);

    double highest = 0.0;
    assignment = 0;
    for (size_t k = 0; k < workspace_.size(); ++k) {
        const double q = Clamp(workspace_[k] / sum);
        probabilities[k] = q;
        // The strict comparison keeps the lowest index on ties, and a NaN q never wins.
        if (q > highest) {
            highest = q;
            assignment = static_cast<int32_t>(k);
        }
    }
}

void MixtureModel::ExpectationStep()
{
    const size_t k = workspace_.size();
    for (size_t r = 0; r < assignments_.size(); ++r) {
        UpdateRead(r, &probabilities_[r * k], assignments_[r]);
    }
}

void MixtureModel::MaximizationStep()
{
    const size_t k = workspace_.size();
    const size_t n = assignments_.size();
    for (size_t c = 0; c < k; ++c) {
        std::fill(numerators_.begin(), numerators_.end(), 0.0);
        double denominator = 0.0;
        for (size_t r = 0; r < n; ++r) {
            const double p = probabilities_[r * k + c];
            // Every read adds its weight to the denominator whether or not it carries the variant.
            denominator += p;
            const uint64_t* words = &packed_.words[r * packed_.wordsPerRead];
            for (size_t w = 0; w < packed_.wordsPerRead; ++w) {
                // bits &= bits - 1 clears the lowest set bit and __builtin_ctzll gives its index,
                // so only set bits are visited. Packing sets no bit at or past the variant count,
                // so every index stays inside numerators_.
                for (uint64_t bits = words[w]; bits != 0; bits &= bits - 1) {
                    numerators_[w * 64 + static_cast<size_t>(__builtin_ctzll(bits))] += p;
                }
            }
        }
        auto& row = theta_[c];
        // Each entry is the weighted share of reads that carry the variant: weights 0.9, 0.5 and
        // 0.1, with the bit set only on the first read, give 0.9 / 1.5 = 0.6.
        for (size_t v = 0; v < row.size(); ++v) row[v] = Clamp(numerators_[v] / denominator);
    }
}

int32_t MixtureModel::CountClusters(const std::vector<Tessel::ReadVariants>& reads,
                                    int32_t minReads)
{
    std::map<int32_t, int64_t> counts;
    // The test below is strict, so minReads 0 counts each assignment held by at least one read.
    for (const auto& read : reads) ++counts[read.ClusterAssignment()];
    return static_cast<int32_t>(std::count_if(
        counts.begin(), counts.end(), [minReads](const auto& c) { return c.second > minReads; }));
}

double MixtureModel::LogLikelihood(const std::vector<double>& row,
                                   const Tessel::ReadVariants& read) const
{
    double sum = -1.0;
    for (size_t v = 0; v < row.size(); ++v) {
        // The bits come from the ReadVariants and not from packed_, so this works whether or not
        // Fit has run.
        sum += std::log(read.HasVariant(static_cast<int32_t>(v)) ? row[v] : 1.0 - row[v]);
    }
    return sum;
}

double MixtureModel::TotalLogLikelihood(const std::vector<Tessel::ReadVariants>& reads) const
{
    double total = 0.0;
    for (const auto& read : reads) {
        const int32_t k = read.ClusterAssignment();
        total += std::log(read.ClusterProbability(k)) +
                 LogLikelihood(theta_[static_cast<size_t>(k)], read);
    }
    return total;
}

std::vector<double> MixtureModel::ClusterScores() const
{
    std::vector<double> scores(theta_.size(), 0.0);
    if (numVariants_ < 1) return scores;
    for (size_t k = 0; k < theta_.size(); ++k) {
        // Since min(t, 1 - t) is at most 0.5, each term adds at least log 2, so the score is never
        // negative. It is 0 when every t is 0.5, and for t values 0.5 and 0.99999 it is about
        // -1.386 + 0.693 + 11.513 = 10.82.
        double score = -numVariants_ * std::log(2.0);
        for (double t : theta_[k]) score -= std::log(t > 0.5 ? 1.0 - t : t);
        scores[k] = score;
    }
    return scores;
}

std::string MixtureModel::RowToString(const std::vector<double>& row)
{
    std::ostringstream out;
    for (double value : row) out << value << ' ';
    return out.str();
}

std::string MixtureModel::ToString() const
{
    std::ostringstream out;
    out << "nIterations: " << iterations_ << " nClusters: " << numClusters_
        << " nVars: " << numVariants_ << " minValue: " << minValue_ << '\n';
    for (size_t k = 0; k < theta_.size(); ++k) {
        out << "cluster:" << k << " -- " << RowToString(theta_[k]) << '\n';
    }
    return out.str();
}

}  // namespace Selvo
}  // namespace Nuvora
