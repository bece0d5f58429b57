// Readers and checks of the partition, membership, seed and object-sequence files.
#include "partition_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace kv {
namespace {

// The line feed is left out because the cursor has to count it. The carriage return is included,
// so CR LF files read like LF files.
bool isSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// A token as a message shows it: quoted, cut after 40 characters.
std::string shown(std::string_view token) {
  constexpr std::size_t kMax = 40;
  std::string s = "'" + std::string(token.substr(0, kMax));
  if (token.size() > kMax) s += "...";
  return s + "'";
}

// Takes the token whole or not at all: "12.5" and "3x" are refused because the conversion stops
// before the end. value is written only on success.
bool parseInteger(std::string_view token, std::int32_t& value) {
  const char* first = token.data();
  const char* last = first + token.size();
  // std::from_chars accepts a minus sign but no plus sign, so the plus is stepped over here.
  if (first != last && *first == '+') ++first;
  if (first == last || (*first == '-' && first + 1 == last)) return false;
  std::int64_t wide = 0;
  const auto [end, ec] = std::from_chars(first, last, wide);
  if (ec != std::errc() || end != last) return false;
  // The number was read as 64 bits, so 2147483648 arrives intact and is refused here instead of
  // wrapping to a negative value.
  if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(wide);
  return true;
}

// A finite real; the exponent letter may be E or D in either case, as the engines write it.
bool parseReal(std::string_view token, double& value) {
  // A copy is needed because the exponent letter is rewritten: "1.5D-3" becomes "1.5e-3", the only
  // spelling of the exponent std::from_chars knows besides "E".
  std::string s(token);
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  for (char& c : s)
    if (c == 'd' || c == 'D') c = 'e';
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // std::from_chars also accepts "inf" and "nan"; the finite test turns them away.
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

std::string objectsText(std::int32_t n) { return std::to_string(n) + (n == 1 ? " object" : " objects"); }

// Bad counts are the caller's mistake and not a fault of the file, hence std::invalid_argument and
// not PartitionFileError, which would need a line.
void requireCounts(std::int32_t objects, std::int32_t clusters) {
  if (objects < 1 || clusters < 1 || clusters > objects)
    throw std::invalid_argument("partition reader called for " + std::to_string(clusters) + " clusters of " +
                                objectsText(objects));
}

}  // namespace

PartitionFileError::PartitionFileError(std::int64_t line, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + ": " + reason), line_(line), reason_(reason) {}

// ---- the cursor ----

std::string_view FreeFormatCursor::nextToken() {
  // Runs of separators and blank lines are passed over together, so "1,,2" gives two tokens and no
  // empty value between them. An empty result therefore means the end of the text and nothing
  // else.
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c == '\n') {
      ++pos_;
      ++line_;
      continue;
    }
    if (isSeparator(c)) {
      ++pos_;
      continue;
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != '\n' && !isSeparator(text_[pos_])) ++pos_;
    // The line feed that ended the token is not consumed, so line_ still belongs to the token's
    // own line when read() records it. The result is a view into text_, not a copy.
    return text_.substr(start, pos_ - start);
  }
  return {};
}

void FreeFormatCursor::startRead() { lines_.clear(); }

void FreeFormatCursor::endRead() {
  // The rest of the read's last line is skipped; a last line without a line end counts as one.
  if (pos_ < text_.size()) {
    // For "3 title\n1 2\n", a read of one integer stops after the 3; this moves to the 1 and drops
    // the title, so that its words are never taken for values.
    const std::size_t nl = text_.find('\n', pos_);
    pos_ = nl == std::string_view::npos ? text_.size() : nl + 1;
    ++line_;
  } else if (!text_.empty() && text_.back() != '\n' && !atEndCounted_) {
    ++line_;
    atEndCounted_ = true;
  }
}

// The shared loop behind the public reads. T picks the result type, and form matters only for
// 32-bit results, where it separates plain integers from rounded reals. A null stop means the read
// ends by count alone. Values and lines_ grow in step, so lines()[i] is the line of value i. A
// count of 0 reads no value but still skips the rest of the current line.
template <typename T>
std::vector<T> FreeFormatCursor::read(std::size_t count, Form form, const ItemName& name, const std::int32_t* stop) {
  startRead();
  // A count from a file may promise more values than the text holds: the storage grows with the
  // values read, never beyond what the text can hold.
  std::vector<T> values;
  values.reserve(std::min(count, remaining()));
  while (values.size() < count) {
    const std::string_view token = nextToken();
    if (token.empty()) {
      // One past the last line: the text ended before the value.
      const bool unterminated = !text_.empty() && text_.back() != '\n' && !atEndCounted_;
      throw PartitionFileError(line_ + (unterminated ? 2 : 1),
                               "end of file after " + std::to_string(values.size()) + " of " +
                                   std::to_string(count) + " values: " + name(values.size()) + " missing");
    }
    const std::int64_t line = line_ + 1;
    T value{};
    bool ok = false;
    const char* kind = "an integer";
    if constexpr (std::is_same_v<T, double>) {
      ok = parseReal(token, value);
      kind = "a number";
    } else if (form == Form::Integer) {
      ok = parseInteger(token, value);
    } else {
      double real = 0.0;
      kind = "a number";
      ok = parseReal(token, real);
      // So 2.5 gives 2 and 3.5 gives 4.
      const double rounded = std::nearbyint(real);  // the default rounding: a half to the even integer
      // The range is tested while the number is still a double, since converting one that does not
      // fit 32 bits is undefined behaviour.
      ok = ok && rounded >= std::numeric_limits<std::int32_t>::min() &&
           rounded <= std::numeric_limits<std::int32_t>::max();
      if (ok) value = static_cast<T>(rounded);
    }
    if (!ok) throw PartitionFileError(line, name(values.size()) + ": expected " + kind + ", found " + shown(token));
    values.push_back(value);
    lines_.push_back(line);
    // The stop value has already been stored, so callers find it as the last element.
    if (stop != nullptr && static_cast<std::int64_t>(value) == *stop) break;
  }
  // Reached only when the read succeeds; after an exception the cursor stays in the middle of the
  // read.
  endRead();
  return values;
}

std::vector<std::int32_t> FreeFormatCursor::readIntegers(std::size_t count, const ItemName& name) {
  return read<std::int32_t>(count, Form::Integer, name, nullptr);
}

std::vector<std::int32_t> FreeFormatCursor::readRoundedReals(std::size_t count, const ItemName& name) {
  return read<std::int32_t>(count, Form::RoundedReal, name, nullptr);
}

std::vector<double> FreeFormatCursor::readReals(std::size_t count, const ItemName& name) {
  return read<double>(count, Form::Real, name, nullptr);
}

std::vector<std::int32_t> FreeFormatCursor::readIntegersUntil(std::size_t count, std::int32_t stop,
                                                              const ItemName& name) {
  // The address of the parameter is enough, as it is used only during this call.
  return read<std::int32_t>(count, Form::Integer, name, &stop);
}

// Takes everything from the current position, not tokens. A preceding read leaves the cursor at a
// line start, so the result is a whole line.
std::string FreeFormatCursor::readLine(std::string_view what) {
  lines_.clear();
  if (pos_ >= text_.size()) throw PartitionFileError(nextLine(), "end of file: " + std::string(what) + " missing");
  const std::size_t nl = text_.find('\n', pos_);
  std::string_view line = text_.substr(pos_, nl == std::string_view::npos ? std::string_view::npos : nl - pos_);
  // Removes the carriage return of a CR LF line end, which would otherwise stay in the text
  // returned.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos_ = nl == std::string_view::npos ? text_.size() : nl + 1;
  ++line_;
  if (nl == std::string_view::npos) atEndCounted_ = true;
  return std::string(line);
}

// ---- the files ----

MembershipArray readMembershipArray(std::string_view text, std::int32_t objects, std::int32_t clusters,
                                    ClusterNumberForm form) {
  // requireCounts does not fit here: 0 clusters is allowed and means that no upper limit is known.
  if (objects < 1 || clusters < 0 || clusters > objects)
    throw std::invalid_argument("partition reader called for " + std::to_string(clusters) + " clusters of " +
                                objectsText(objects));
  FreeFormatCursor cursor(text);
  MembershipArray m;
  m.announced = cursor.readIntegers(1, [](std::size_t) { return std::string("the number of objects"); })[0];
  const ItemName name = [](std::size_t i) { return "the cluster number of object " + std::to_string(i + 1); };
  m.clusters = form == ClusterNumberForm::Integers ? cursor.readIntegers(static_cast<std::size_t>(objects), name)
                                                   : cursor.readRoundedReals(static_cast<std::size_t>(objects), name);
  for (std::size_t i = 0; i < m.clusters.size(); ++i) {
    const std::int32_t c = m.clusters[i];
    // With clusters at 0 only the lower limit applies: 7 passes then, but is refused when clusters
    // is 5.
    if (c < 1 || (clusters > 0 && c > clusters)) {
      const std::string what = "cluster number " + std::to_string(c) + " of object " + std::to_string(i + 1);
      throw PartitionFileError(cursor.lines()[i], clusters > 0 ? what + " is outside 1 to " + std::to_string(clusters)
                                                               : what + " is below 1");
    }
  }
  return m;
}

// Two reads from the caller's cursor, which is left after the sizes, ready for a further sequence.
// The sequence has to be checked in full before the sizes are read, because the second read
// replaces the lines() its messages use.
std::vector<std::int32_t> readObjectSequence(FreeFormatCursor& cursor, std::int32_t objects, std::int32_t clusters) {
  requireCounts(objects, clusters);
  const std::vector<std::int32_t> sequence = cursor.readIntegers(
      static_cast<std::size_t>(objects),
      [](std::size_t i) { return "the object at position " + std::to_string(i + 1) + " of the sequence"; });
  // A 0 means not yet seen. Since n numbers within 1..n without a repeat must name every object
  // once, no separate check for missing objects is needed.
  std::vector<std::int32_t> position(static_cast<std::size_t>(objects), 0);  // of each object, from 1
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const std::int32_t object = sequence[i];
    if (object < 1 || object > objects) {
      throw PartitionFileError(cursor.lines()[i], "object " + std::to_string(object) + " at position " +
                                                      std::to_string(i + 1) + " of the sequence is outside 1 to " +
                                                      std::to_string(objects));
    }
    std::int32_t& seen = position[static_cast<std::size_t>(object - 1)];
    if (seen != 0) {
      throw PartitionFileError(cursor.lines()[i], "object " + std::to_string(object) + " is listed twice, at positions " +
                                                      std::to_string(seen) + " and " + std::to_string(i + 1) +
                                                      " of the sequence");
    }
    seen = static_cast<std::int32_t>(i + 1);
  }

  // With k = 5 and sizes "3 2 0", the read ends at the 0 and returns three values; the final 0
  // adds nothing to the sum and assigns no object.
  const std::vector<std::int32_t> sizes = cursor.readIntegersUntil(
      static_cast<std::size_t>(clusters), 0, [](std::size_t c) { return "the size of cluster " + std::to_string(c + 1); });
  // 64 bits, because several large 32-bit sizes could overflow a 32-bit sum.
  std::int64_t sum = 0;
  for (std::size_t c = 0; c < sizes.size(); ++c) {
    if (sizes[c] < 0) {
      throw PartitionFileError(cursor.lines()[c], "the size of cluster " + std::to_string(c + 1) + " is " +
                                                      std::to_string(sizes[c]));
    }
    sum += sizes[c];
  }
  // This check also protects the loop below, which takes one entry of the sequence for each unit
  // of size. back() is valid because at least one size has been read.
  if (sum != objects) {
    throw PartitionFileError(cursor.lines().back(), "the cluster sizes add up to " + std::to_string(sum) +
                                                        ", not to the " + objectsText(objects) + " of the sequence");
  }
  std::vector<std::int32_t> membership(static_cast<std::size_t>(objects), 0);
  std::size_t next = 0;
  // For sequence 4 1 3 2 and sizes 3 1, objects 4, 1 and 3 go to cluster 1 and object 2 to cluster
  // 2, so membership is 1 2 1 1.
  for (std::size_t c = 0; c < sizes.size(); ++c)
    for (std::int32_t s = 0; s < sizes[c]; ++s) membership[static_cast<std::size_t>(sequence[next++] - 1)] = static_cast<std::int32_t>(c + 1);
  return membership;
}

std::vector<std::int32_t> readObjectSequence(std::string_view text, std::int32_t objects, std::int32_t clusters) {
  FreeFormatCursor cursor(text);
  return readObjectSequence(cursor, objects, clusters);
}

SeedList readSeedFile(std::string_view text, std::int32_t objects, std::int32_t clusters) {
  requireCounts(objects, clusters);
  FreeFormatCursor cursor(text);
  SeedList s;
  // Returned without being compared with clusters; that decision is left to the caller.
  s.announced = cursor.readIntegers(1, [](std::size_t) { return std::string("the number of seeds"); })[0];
  s.seeds = cursor.readIntegers(static_cast<std::size_t>(clusters),
                                [](std::size_t c) { return "the seed of cluster " + std::to_string(c + 1); });
  // Indexed by object, with 0 for one that seeds nothing yet; keeping the cluster number lets the
  // message name both clusters.
  std::vector<std::int32_t> cluster(static_cast<std::size_t>(objects), 0);  // seeded by each object, from 1
  for (std::size_t c = 0; c < s.seeds.size(); ++c) {
    const std::int32_t object = s.seeds[c];
    if (object < 1 || object > objects) {
      throw PartitionFileError(cursor.lines()[c], "the seed of cluster " + std::to_string(c + 1) + " is object " +
                                                      std::to_string(object) + ", outside 1 to " +
                                                      std::to_string(objects));
    }
    std::int32_t& seen = cluster[static_cast<std::size_t>(object - 1)];
    if (seen != 0) {
      throw PartitionFileError(cursor.lines()[c], "object " + std::to_string(object) + " seeds both cluster " +
                                                      std::to_string(seen) + " and cluster " + std::to_string(c + 1));
    }
    seen = static_cast<std::int32_t>(c + 1);
  }
  return s;
}

FuzzyMemberships readFuzzyMemberships(std::string_view text) {
  FreeFormatCursor cursor(text);
  FuzzyMemberships f;
  // Read as a line and not as tokens, so digits in a title cannot be mistaken for the counts.
  f.title = cursor.readLine("the title line");
  const std::vector<std::int32_t> counts = cursor.readIntegers(2, [](std::size_t i) {
    return std::string(i == 0 ? "the number of objects" : "the number of clusters");
  });
  f.objects = counts[0];
  f.clusters = counts[1];
  if (f.objects < 1 || f.clusters < 1) {
    // Points at the line of the first bad count: index 0 if the objects are below 1, otherwise
    // index 1.
    throw PartitionFileError(cursor.lines()[f.objects < 1 ? 0 : 1],
                             "the numbers of objects and clusters must be positive, found " +
                                 std::to_string(f.objects) + " and " + std::to_string(f.clusters));
  }
  const std::int32_t k = f.clusters;
  // The product is formed in 64 bits: 100000 objects in 100000 clusters make 10000000000 weights,
  // too many for 32 bits.
  const std::int64_t count = std::int64_t{f.objects} * k;
  // The cursor refuses a count beyond what the text can hold before anything is allocated.
  f.weights = cursor.readReals(static_cast<std::size_t>(count), [k](std::size_t i) {
    // Turns the position back into object and cluster: with k = 3, item 7 is object 7 / 3 + 1 = 3
    // in cluster 7 % 3 + 1 = 2.
    return "the weight of object " + std::to_string(i / static_cast<std::size_t>(k) + 1) + " in cluster " +
           std::to_string(i % static_cast<std::size_t>(k) + 1);
  });
  return f;
}

// Returns the reason as text and throws nothing, so a caller can test its counts before calling a
// reader that would throw std::invalid_argument.
std::string clusterCountFault(std::int32_t clusters, std::int32_t objects, std::string_view what) {
  if (clusters < 1) return "the " + std::string(what) + " is " + std::to_string(clusters) + ", below 1";
  // Also catches an object count of 0 or less, since clusters is at least 1 by now.
  if (clusters > objects) {
    return "the " + std::string(what) + " is " + std::to_string(clusters) + ", more than the " + objectsText(objects);
  }
  return {};
}

std::string frontEndPartitionText(std::span<const std::int32_t> clusters) {
  std::string s = std::to_string(clusters.size()) + "\r\n";
  for (std::size_t i = 0; i < clusters.size(); ++i) {
    s += std::to_string(clusters[i]);
    s += (i + 1) % 10 == 0 ? "\r\n" : " ";
  }
  // Added whatever the count: two numbers end in two blanks, and after exactly ten numbers a line
  // holding a single blank follows. Readers pass over both as separators.
  s += " \r\n";
  return s;
}

}  // namespace kv
