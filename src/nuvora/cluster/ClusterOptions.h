#pragma once

#include "cli2/Option.h"
#include "cli2/PositionalArgument.h"

namespace Nuvora {
namespace Selvo {

/// The option and positional-argument definitions of tool "cluster". Each
/// is its own JSON text; the interface adds them group by group in the
/// order listed here, and the settings look their results up by them.
namespace ClusterOptions {

// "Placement and Variant Options"
extern const CLI_v2::Option BubblePathFilter;
extern const CLI_v2::Option Filter;
extern const CLI_v2::Option TrimEnds;
extern const CLI_v2::Option KmerSize;
extern const CLI_v2::Option NoIndel;
extern const CLI_v2::Option MinVarFrequency;
extern const CLI_v2::Option NoHpc;
extern const CLI_v2::Option MinPathCoverage;

// "Clustering Options"
extern const CLI_v2::Option FixedClusterCount;
/// Accepted and looked up, but no step uses it.
extern const CLI_v2::Option MaxClusterCount;
extern const CLI_v2::Option EmIterations;
extern const CLI_v2::Option NoClusterByLength;

// "Consensus Options"
extern const CLI_v2::Option MinClusterFrequency;
extern const CLI_v2::Option MinClusterReadCount;
extern const CLI_v2::Option MaxConsensusReads;
extern const CLI_v2::Option SkipConsensus;
/// Path of a file of group names; empty when not given.
extern const CLI_v2::Option OffTargetGroups;

// "General Options"
extern const CLI_v2::Option MaxAmpliconSize;
extern const CLI_v2::Option MinReadQv;

// Positional arguments, in command-line order.
extern const CLI_v2::PositionalArgument GuideInput;
extern const CLI_v2::PositionalArgument ReadInput;
extern const CLI_v2::PositionalArgument Prefix;

}  // namespace ClusterOptions
}  // namespace Selvo
}  // namespace Nuvora
