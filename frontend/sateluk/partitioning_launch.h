// Sateluk's analysis launch as plain data: the launch values, the parameter file of each of its
// six engines, and the checks of the cluster count and of a starting partition or seed file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "launch_input.h"
#include "work_files.h"

namespace kv::frontend {

// Everything one launch writes, set afresh by every launch.
struct PartitioningLaunch : LaunchInput {
  std::int32_t method = 4;
  std::int32_t objectLabelFlag = 0;
  std::string objectLabelFile = kNoFile;
  std::int32_t transposition = 0;  // 1 when the objects are the rows (quick clustering: the columns)
  std::int32_t detailedOutput = 0;
  std::int32_t clusters = 3;
  std::int32_t start = 1;  // the item of "Starting partition"
  std::int32_t searches = 3;
  std::int32_t maximumClusters = 4;
  double radius = 0.0;
  double fuzziness = 1.25;
  std::int32_t inputKind = 0;  // ordinal clustering: 0 raw data, 1 dissimilarities, 2 their ranks
  std::string startFile = kNoFile;
  std::int32_t matrixSaveFlag = 0;  // 2 when the dissimilarity matrix is saved
  std::string savedMatrixFile = kNoFile;
  std::string classificationFile = "PARTITION";
  std::string reducedDataFile;  // quick clustering
  std::string seedLabelFile;
  double randomReal = 0.0;  // in [0, 1): the engines' random seed is 1000 times it
};

// "PUTHAL", "GANDEM", "WIXOR", "FOSKAM", "QYX", "RAUNEK" for the codes 1 to 6.
std::string partitioningEngine(std::int32_t method);
// The parameter file's name in the program directory: the engine's name and ".kv$".
std::string partitioningParameterFileName(std::int32_t method);

// The parameter file of the launch's engine, CR LF after every record.
std::string partitioningParameterFile(const PartitioningLaunch& launch);
// Every name the parameter file carries, in its order.
std::vector<std::string> partitioningParameterNames(const PartitioningLaunch& launch);

// The refusal of a "No. of clusters:" value for n objects: k outside 1..n (more clusters than
// objects can never be filled). nullopt when k is acceptable.
std::optional<std::string> clusterCountRefusal(std::int32_t clusters, std::int32_t objects);

// What the launch makes of a starting partition or seed file: a warning to show and go on with,
// or a refusal that ends the command.
struct StartingFileCheck {
  std::optional<std::string> warning;
  std::optional<std::string> refusal;
};

// A group membership vector: the count m on the first line (the rest of it skipped), then the
// cluster numbers of n objects in free format. m below n is refused, m above n warns and the
// first n numbers are read. A number that is not a whole number, below 1 or above k is refused;
// so is a file that ends early. path names the file in messages about its text.
StartingFileCheck checkStartingPartition(const std::string& text, const std::string& path, std::int32_t objects,
                                         std::int32_t clusters);
// A seed file: the count s on the first line, then the seeds of clusters 1..k (further seeds are
// not read). s below k is refused; so is a seed that is not a whole number, outside 1..n, or
// given for two clusters.
StartingFileCheck checkSeedFile(const std::string& text, const std::string& path, std::int32_t objects,
                                std::int32_t clusters);

// The messages of the checks.
inline constexpr const char* kTooFewObjects = "  Too few objects in init. partition file  ";
inline constexpr const char* kMoreClustersThanRequested = " Input partition has more clusters than requested ";
inline constexpr const char* kClusterNumbersBelowOne = " Input partition has cluster numbers below 1 ";
inline constexpr const char* kClusterNumbersNotWhole = " Input partition has cluster numbers that are not whole ";
inline constexpr const char* kTooFewSeeds = "  Too few seed objects in init. file  ";
inline constexpr const char* kSeedsBelowOne = " Some seeds smaller than 1 ";
inline constexpr const char* kSeedsNotWhole = " Some seeds are not whole numbers ";
inline constexpr const char* kSeedsRepeated = " Some seeds are given more than once ";
std::string moreObjectsWarning(std::int32_t objects);  // "  WARNING! More than 10 objects in init. partition file  "
std::string seedsTooLarge(std::int32_t objects);       // " Some seeds larger than 10"

// The fuzziness QYX can work with, and the message when it cannot.
inline constexpr const char* kFuzzinessTooSmall = "This must be larger than 1.0";
inline bool fuzzinessAccepted(double m) { return m > 1.0; }

}  // namespace kv::frontend
