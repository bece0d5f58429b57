// Sateluk's analysis launch as plain data: the launch values, the parameter file of each of its
// six engines, and the checks of the cluster count and of a starting partition or seed file.
#include "partitioning_launch.h"

#include <cassert>
#include <cmath>
#include <set>

#include "coefficient_codes.h"
#include "parameter_fields.h"
#include "parameter_records.h"
#include "partition_files.h"

namespace kv::frontend {

namespace {

// Turns a launch into the text its engine reads, and checks starting files before an engine gets
// them. The method code 1 to 6 drives everything: it indexes this table and selects both the
// record writer and the list of file names, so the table and the two switches must keep the same
// order. Each writer joins its numeric records, the name lines and, except for FOSKAM, a closing
// zero line. The two file checks share readCountedIntegers() and report trouble as a refusal text,
// catching the reader's PartitionFileError themselves.
constexpr const char* kEngines[] = {"PUTHAL", "GANDEM", "WIXOR", "FOSKAM", "QYX", "RAUNEK"};

// RAUNEK numbers its three ordinal coefficients from 0; a semimatrix is given 0.
std::int32_t ordinalCoefficient(const PartitioningLaunch& l) {
  // The test keeps semimatrix codes away from the engine's code conversion, which is called only
  // for codes above kCodeSemimatrixRead.
  return l.coefficientCode > kCodeSemimatrixRead ? engineCoefficientCode(l.coefficientCode, "RAUNEK") : 0;
}

// The counts that open the first record of every engine but QYX.
ParameterRecord counts(const PartitioningLaunch& l) {
  ParameterRecord r;
  r.i(l.rowCount, 10).i(l.columnCount, 10);
  return r;
}

// Writers and partitioningParameterNames() share one list, so the names in the file cannot drift
// from the names reported to callers.
std::string names(const PartitioningLaunch& l) { return nameLines(partitioningParameterNames(l)); }

// Fields are positional: the order of the calls is the file format, so a field added or moved here
// shifts every later value for the engine.
std::string puthal(const PartitioningLaunch& l) {
  return counts(l)
             .i(l.clusters, 5)
             .i(l.start, 5)
             .add(" 1 ")  // the starting partition, when read, is a group membership array
             .i(l.searches, 10)
             .i(l.objectLabelFlag, 3)
             .i(l.transposition, 3)
             .i(l.detailedOutput, 3)
             .e(l.randomReal, 20)
             .line() +
         names(l) + textLine("0");
}

// This record carries the maximum number of clusters in place of a fixed count, and has no start,
// search count or random number.
std::string gandem(const PartitioningLaunch& l) {
  return counts(l)
             .i(l.maximumClusters, 6)
             .i(l.objectLabelFlag, 3)
             .i(l.transposition, 3)
             .i(l.detailedOutput, 3)
             .line() +
         names(l) + textLine("0");
}

std::string wixor(const PartitioningLaunch& l) {
  return counts(l)
             .i(l.coefficientCode, 4)
             .blank()
             .e(l.radius, 23)
             .blank()
             .i(l.transposition, 3)
             .i(l.detailedOutput, 3)
             .e(l.randomReal, 20)
             .line() +
         names(l) + textLine("0");
}

// A short record with the detailed output flag precedes the one with the counts, so that flag is
// absent from the long record below. The mixed data text has to stand between the long record and
// the names.
std::string foskam(const PartitioningLaunch& l) {
  std::string text = ParameterRecord().add(" 0 ").i(l.detailedOutput, 4).line();
  text += counts(l)
              .i(l.coefficientCode, 5)
              .i(l.clusters, 10)
              .i(l.start, 5)
              .i(l.searches, 10)
              .i(l.standardizationCode, 5)
              .i(l.matrixSaveFlag, 3)
              .i(l.objectLabelFlag, 3)
              .blank()
              .e(l.standardizationConstant, 23)
              .blank()
              .i(l.transposition, 3)
              .e(l.randomReal, 20)
              .line();
  text += mixedDataRecord(l.coefficientCode, l.mixed);
  // No closing "0": the classification file is FOSKAM's last name.
  return text + names(l);
}

// Columns come before rows here, the reverse of counts(), which is why that helper is not used.
std::string qyx(const PartitioningLaunch& l) {
  return ParameterRecord()
             .i(l.columnCount, 10)
             .i(l.rowCount, 10)
             .i(l.clusters, 10)
             .blank()
             .e(l.fuzziness, 23)
             .blank()
             .i(l.standardizationCode, 5)
             .blank()
             .e(l.standardizationConstant, 23)
             .blank()
             .i(l.objectLabelFlag, 3)
             .i(l.transposition, 3)
             .line() +
         names(l) + textLine(" 0 ");
}

// The input kind precedes the coefficient, which is converted to the engine's own numbering and
// not written as the launch code.
std::string raunek(const PartitioningLaunch& l) {
  return counts(l)
             .i(l.inputKind, 5)
             .i(ordinalCoefficient(l), 10)
             .i(l.clusters, 6)
             .i(l.start, 3)
             .i(l.searches, 10)
             .i(l.objectLabelFlag, 3)
             .i(l.transposition, 3)
             .i(l.detailedOutput, 3)
             .e(l.randomReal, 20)
             .line() +
         names(l) + textLine("0");
}

std::string inFile(const std::string& path, const PartitionFileError& e) { return path + ", " + e.what(); }

// The first integer of the first line, then `count` values that must be whole numbers: read as
// reals first, so that a fraction gets its own refusal, then as the integers the engines read.
struct CountedIntegers {
  std::int32_t announced = 0;
  std::vector<std::int32_t> values;
  bool notWhole = false;
};

// With readValues false only the announced count is read, and count and valueName are ignored.
// This lets a caller judge the count before a short list of values can fail. Parse failures leave
// as exceptions for the caller to catch.
CountedIntegers readCountedIntegers(const std::string& text, std::size_t count, const ItemName& countName,
                                    const ItemName& valueName, bool readValues) {
  CountedIntegers out;
  FreeFormatCursor cursor(text);
  out.announced = cursor.readIntegers(1, countName)[0];
  if (!readValues) return out;
  for (const double v : cursor.readReals(count, valueName)) {
    // A value such as 2.5 differs from its floor 2 and ends the reading with notWhole set and
    // values empty, so callers test the flag first.
    if (v != std::floor(v)) {
      out.notWhole = true;
      return out;
    }
  }
  // The first cursor has already passed the values, so a new one starts over and reads the
  // announced count again just to reach them.
  FreeFormatCursor again(text);
  again.readIntegers(1, countName);
  out.values = again.readIntegers(count, valueName);
  return out;
}

}  // namespace

// The code is one-based, so 4 takes index 3, "FOSKAM". The range is checked only by the assert,
// which is absent when NDEBUG is defined.
std::string partitioningEngine(std::int32_t method) {
  assert(method >= 1 && method <= 6);
  return kEngines[method - 1];
}

std::string partitioningParameterFileName(std::int32_t method) { return parameterFileName(partitioningEngine(method)); }

std::string partitioningParameterFile(const PartitioningLaunch& launch) {
  switch (launch.method) {
    case 1: return puthal(launch);
    case 2: return gandem(launch);
    case 3: return wixor(launch);
    case 4: return foskam(launch);
    case 5: return qyx(launch);
    // Code 6 arrives here through the default, whereas in partitioningParameterNames() the default
    // serves code 4. A new method needs its own case in both switches.
    default: return raunek(launch);
  }
}

std::vector<std::string> partitioningParameterNames(const PartitioningLaunch& l) {
  switch (l.method) {
    case 1:
    case 6: return {l.dataFile, l.objectLabelFile, l.startFile, l.classificationFile};
    case 2:
    case 5: return {l.dataFile, l.objectLabelFile, l.classificationFile};
    // The last two names start out empty in the launch, not as kNoFile, so they are written empty
    // unless the launch sets them.
    case 3: return {l.dataFile, l.classificationFile, l.reducedDataFile, l.seedLabelFile};
    default: return {l.dataFile, l.objectLabelFile, l.startFile, l.savedMatrixFile, l.classificationFile};
  }
}

// Both ends are allowed: for 10 objects, 1 and 10 pass while 0 and 11 are refused. With no objects
// every count is refused.
std::optional<std::string> clusterCountRefusal(std::int32_t clusters, std::int32_t objects) {
  if (clusters >= 1 && clusters <= objects) return std::nullopt;
  return "The number of clusters must be from 1 to " + std::to_string(objects) + ".";
}

std::string moreObjectsWarning(std::int32_t objects) {
  return "  WARNING! More than " + std::to_string(objects) + " objects in init. partition file  ";
}

std::string seedsTooLarge(std::int32_t objects) { return " Some seeds larger than " + std::to_string(objects); }

// Warning and refusal can both be set, since the warning is recorded before the values are read; a
// caller must look at the refusal even when there is a warning. For 10 objects, an announced 8 is
// refused at once, while 12 warns and the first 10 values are checked.
StartingFileCheck checkStartingPartition(const std::string& text, const std::string& path, std::int32_t objects,
                                         std::int32_t clusters) {
  StartingFileCheck check;
  const ItemName countName = [](std::size_t) { return std::string("the number of objects"); };
  const ItemName valueName = [](std::size_t i) { return "the cluster number of object " + std::to_string(i + 1); };
  try {
    const std::int32_t announced = readCountedIntegers(text, 0, countName, valueName, false).announced;
    if (announced < objects) {
      check.refusal = kTooFewObjects;
      return check;
    }
    if (announced > objects) check.warning = moreObjectsWarning(objects);
    // The objects argument, not the announced count, sets how many values are read. It must not be
    // negative, because the cast would turn it into a huge count.
    const CountedIntegers read =
        readCountedIntegers(text, static_cast<std::size_t>(objects), countName, valueName, true);
    if (read.notWhole) {
      check.refusal = kClusterNumbersNotWhole;
      return check;
    }
    bool above = false;
    bool below = false;
    for (const std::int32_t c : read.values) {
      above = above || c > clusters;
      below = below || c < 1;
    }
    // All values are scanned before deciding, so the message does not depend on their order. With
    // 3 clusters, a file holding both 0 and 4 gets the message about too many clusters.
    if (above) {
      check.refusal = kMoreClustersThanRequested;
    } else if (below) {
      check.refusal = kClusterNumbersBelowOne;
    }
  } catch (const PartitionFileError& e) {
    // Unreadable text or an early end of the file becomes a refusal that begins with the path, so
    // the exception does not reach the caller.
    check.refusal = inFile(path, e);
  }
  return check;
}

StartingFileCheck checkSeedFile(const std::string& text, const std::string& path, std::int32_t objects,
                                std::int32_t clusters) {
  StartingFileCheck check;
  const ItemName countName = [](std::size_t) { return std::string("the number of seeds"); };
  const ItemName valueName = [](std::size_t c) { return "the seed of cluster " + std::to_string(c + 1); };
  try {
    // Only a count below the number of clusters matters; a larger one passes without a warning,
    // unlike in the partition check.
    if (readCountedIntegers(text, 0, countName, valueName, false).announced < clusters) {
      check.refusal = kTooFewSeeds;
      return check;
    }
    const CountedIntegers read =
        readCountedIntegers(text, static_cast<std::size_t>(clusters), countName, valueName, true);
    if (read.notWhole) {
      check.refusal = kSeedsNotWhole;
      return check;
    }
    std::set<std::int32_t> seen;
    bool above = false;
    bool below = false;
    bool repeated = false;
    for (const std::int32_t s : read.values) {
      above = above || s > objects;
      below = below || s < 1;
      // insert() reports false in its second member when the value is already in the set, so the
      // seeds 4, 7, 4 set the flag at the third.
      repeated = repeated || !seen.insert(s).second;
    }
    // Range errors take precedence over repetition: with 10 objects, the seeds 12 and 12 are
    // reported as too large, not as repeated.
    if (above) {
      check.refusal = seedsTooLarge(objects);
    } else if (below) {
      check.refusal = kSeedsBelowOne;
    } else if (repeated) {
      check.refusal = kSeedsRepeated;
    }
  } catch (const PartitionFileError& e) {
    check.refusal = inFile(path, e);
  }
  return check;
}

}  // namespace kv::frontend
