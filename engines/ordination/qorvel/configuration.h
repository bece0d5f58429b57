// The configuration of non-metric scaling: its pair distances and its normalisation.
#pragma once

#include <cstdint>
#include <span>

namespace kv {

// A configuration of n objects in d dimensions is held column by column: coordinate (i, k), both
// from 0, at k * n + i. Only the first d columns are used, so a matrix sized for more dimensions
// serves every lower dimensionality.

// distances[m] = the Euclidean distance of objects first[m] and second[m] (from 0): the squares
// of the coordinate differences summed in float over k = 0..d-1, then the square root. Four pairs
// go through the arithmetic together, each with exactly the scalar operations.
void ComputeConfigDistances(std::int32_t n, std::int32_t d, std::span<const float> configuration,
                            std::span<const std::int32_t> first,
                            std::span<const std::int32_t> second, std::span<float> distances);

// The most dimensions a configuration has.
inline constexpr std::int32_t kMaxScalingDimensions = 5;

enum class NormalizeStatus { Ok, Degenerate };

// Centres every dimension on its mean (sums in float, object order) and scales all coordinates by
// sqrt(1 / total), the total being the sum of the squared centred coordinates, dimension by
// dimension: centroid 0, total sum of squares 1. Coordinates whose sums or squares leave the float
// range (beyond about 1e19, or below about 1e-19) are first brought to a largest magnitude of
// about 1 by a power of two. Degenerate (the configuration unchanged) only when a coordinate is
// not finite or all objects are at one point. d is at most kMaxScalingDimensions.
[[nodiscard]] NormalizeStatus NormalizeConfiguration(std::int32_t n, std::int32_t d, std::span<float> configuration);

}  // namespace kv
