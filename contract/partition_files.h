// Partition, fuzzy membership, seed and object-sequence files: the readers and checks engines and
// front-ends share, and the partition file as a front-end writes it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A file that does not hold what its reader needs, or holds a value its checks refuse. The line
// counts from 1 (one past the last line when the file ends too early); the reason names the item.
// what() is "line <line>: <reason>"; a caller that knows the file's name puts it in front.
class PartitionFileError : public std::runtime_error {
 public:
  PartitionFileError(std::int64_t line, const std::string& reason);
  std::int64_t line() const { return line_; }
  const std::string& reason() const { return reason_; }

 private:
  std::int64_t line_;
  std::string reason_;
};

// Names item i (from 0) of a read in a message: "cluster number of object 8".
using ItemName = std::function<std::string(std::size_t item)>;

// Free-format reading of a whole text as the engines read: numbers are separated by blanks, tabs,
// commas and line ends; every read starts on a new line, takes as many lines as it needs and
// leaves the rest of its last line unread. The last line needs no line end.
class FreeFormatCursor {
 public:
  explicit FreeFormatCursor(std::string_view text) : text_(text) {}

  // One read of `count` integers (optional sign and decimal digits, 32-bit). Each value's line is
  // kept in lines() until the next read.
  std::vector<std::int32_t> readIntegers(std::size_t count, const ItemName& name);
  // One read of `count` finite reals, each rounded to the nearest integer (a half to the even one).
  std::vector<std::int32_t> readRoundedReals(std::size_t count, const ItemName& name);
  // One read of `count` finite reals.
  std::vector<double> readReals(std::size_t count, const ItemName& name);
  // One read of integers that ends after `count` values or after the first value equal to `stop`,
  // whichever comes first.
  std::vector<std::int32_t> readIntegersUntil(std::size_t count, std::int32_t stop, const ItemName& name);
  // The next line whole, without its line end; `what` names it when the text has ended.
  std::string readLine(std::string_view what);

  // The line of each value of the last read (from 1).
  const std::vector<std::int64_t>& lines() const { return lines_; }
  // The line the next read starts on.
  std::int64_t nextLine() const { return line_ + 1; }
  // Bytes not yet read: every value takes at least one, so no larger count can be filled.
  std::size_t remaining() const { return text_.size() - pos_; }

 private:
  enum class Form { Integer, RoundedReal, Real };
  template <typename T>
  std::vector<T> read(std::size_t count, Form form, const ItemName& name, const std::int32_t* stop);
  // The next token of the current read, moving to further lines as needed; empty at the end.
  std::string_view nextToken();
  void startRead();
  void endRead();

  std::string_view text_;
  std::size_t pos_ = 0;    // next byte to read
  std::int64_t line_ = 0;  // lines passed: the line of pos_ is line_ + 1
  bool atEndCounted_ = false;  // a last line without a line end has been counted in line_
  std::vector<std::int64_t> lines_;
};

// How a reader takes cluster numbers: as integers (the engines, Sateluk's launch checks), or as
// reals rounded to the nearest integer (the chart windows' group overlays, grouped data).
enum class ClusterNumberForm { Integers, RoundedReals };

// A partition file as its readers take it: the first integer of line 1 (the rest of the line is
// a title or nothing), then the cluster numbers of n objects in free format. A file of several
// blocks is read as its first block.
struct MembershipArray {
  std::int32_t announced = 0;          // the count on line 1, not checked against n
  std::vector<std::int32_t> clusters;  // objects 1..n, index 0 for object 1
};

// Reads the count and n >= 1 cluster numbers. With clusters > 0 every number must lie in
// 1..clusters; with 0 every number must be at least 1 (the number of clusters is then the largest).
// Requires 0 <= clusters <= n (else std::invalid_argument).
MembershipArray readMembershipArray(std::string_view text, std::int32_t objects, std::int32_t clusters,
                                    ClusterNumberForm form = ClusterNumberForm::Integers);

// An object sequence and its sizes: n object numbers listing the clusters one after another, each
// object once, then a read of up to k cluster sizes that a size of 0 ends early; the sizes before
// it add up to n and the first takes the first objects of the sequence, the next the following
// ones. Returns the cluster (1..k) of objects 1..n. Refused: objects outside 1..n or listed
// twice, a negative size, sizes that do not add up to n. Reads on from `cursor` (files of several
// sequences). The counts are the caller's, checked first (clusterCountFault): 1 <= k <= n, else
// std::invalid_argument.
std::vector<std::int32_t> readObjectSequence(FreeFormatCursor& cursor, std::int32_t objects, std::int32_t clusters);
std::vector<std::int32_t> readObjectSequence(std::string_view text, std::int32_t objects, std::int32_t clusters);

// A seed file: the first integer of line 1 (the number of seeds in the file), then k object
// numbers, the seeds of clusters 1..k; seeds beyond the k-th are not read. Refused: seeds outside
// 1..n, an object seeding two clusters. Requires 1 <= k <= n, as readObjectSequence does.
struct SeedList {
  std::int32_t announced = 0;       // the count on line 1; Sateluk requires at least k
  std::vector<std::int32_t> seeds;  // seed of cluster c at index c - 1
};
SeedList readSeedFile(std::string_view text, std::int32_t objects, std::int32_t clusters);

// A fuzzy membership file: a title line, n and k (the first two integers of line 2), then n rows
// of k weights in free format, line breaks anywhere.
struct FuzzyMemberships {
  std::string title;                // line 1 whole
  std::int32_t objects = 0;
  std::int32_t clusters = 0;
  std::vector<double> weights;      // object by object: weight of object i in cluster c at i * k + c
};
FuzzyMemberships readFuzzyMemberships(std::string_view text);

// Why k clusters cannot be made of n objects (k < 1, or more clusters than objects); empty when
// they can. `what` names the count in the message, e.g. "number of clusters".
std::string clusterCountFault(std::int32_t clusters, std::int32_t objects, std::string_view what);

// The partition file as a front-end writes it (a partition cut from a dendrogram): n alone, then
// the cluster numbers without width, ten a line, each followed by one blank except the tenth,
// which ends its line; after the last number one more blank and a line end. CR LF line ends.
std::string frontEndPartitionText(std::span<const std::int32_t> clusters);

}  // namespace kv
