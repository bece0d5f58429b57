// Random and file starts of the non-metric scaling configuration.
#include "starting_configuration.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "channel.h"
#include "data_files.h"
#include "engine_error.h"
#include "matrix_view.h"
#include "uniform_random.h"

namespace kv {
namespace {

std::string nonFiniteText(float v) {
  if (std::isnan(v)) return "NaN";
  return v > 0.0f ? "Infinity" : "-Infinity";
}

}  // namespace

std::vector<float> randomConfiguration(std::int32_t n, std::int32_t d, float seedValue) {
  const auto objects = static_cast<std::size_t>(n);
  std::vector<float> x(objects * static_cast<std::size_t>(d));
  const ColumnMajorView<float> coordinates(std::span<float>(x), n, d);
  std::int32_t seed = startingSeed(seedValue);
  for (Index i = 0; i < n; ++i) {
    for (std::int32_t k = 0; k < d; ++k) coordinates(i, k) = UniformRandom(seed);
  }
  return x;
}

std::vector<float> readStartingConfiguration(Channel& file, std::int32_t n, std::int32_t d) {
  file.skipRecord();
  std::int32_t objects = 0;
  std::int32_t columns = 0;
  file.readList({&objects, &columns});
  if (columns < 0) {
    throw EngineError(file.name() + ", record " + std::to_string(file.recordsDone()) +
                      ": the number of columns of the initial coordinates is " + std::to_string(columns) +
                      ", not a count");
  }
  // A row takes at least one record even without values; its values at least a character each.
  checkCountFitsFile(file, std::int64_t{n} * std::max(columns, 1), "initial coordinates");
  const auto count = static_cast<std::size_t>(n);
  std::vector<float> x(count * static_cast<std::size_t>(d), 0.0f);
  std::vector<float> row(static_cast<std::size_t>(columns));
  const ColumnMajorView<float> coordinates(std::span<float>(x), n, d);
  const std::int32_t kept = std::min(d, columns);
  for (Index i = 0; i < n; ++i) {
    const std::int64_t first = file.recordsDone() + 1;
    file.readReals(row);
    for (std::int32_t k = 0; k < kept; ++k) {
      const float value = row[static_cast<std::size_t>(k)];
      // A coordinate that is no finite number would leave no configuration to normalise; it is
      // named where it stands rather than reported as a collapsed start.
      if (!std::isfinite(value)) {
        const std::int64_t last = file.recordsDone();
        throw EngineError(file.name() + (last > first ? ", records " + std::to_string(first) + " to " : ", record ") +
                          std::to_string(last) + ": initial coordinate " + std::to_string(k + 1) + " of object " +
                          std::to_string(i + 1) + " is " + nonFiniteText(value) + ", not a finite number");
      }
      coordinates(i, k) = value;
    }
  }
  return x;
}

}  // namespace kv
