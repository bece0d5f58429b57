// The memory a run needs, from its counts, against the memory the machine can give it.
#include "memory_need.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace kv {
namespace {

// MemAvailable + SwapFree of /proc/meminfo, in bytes.
std::optional<std::uint64_t> systemAvailable() {
  std::ifstream in("/proc/meminfo");
  std::optional<std::uint64_t> available;
  std::uint64_t swapFree = 0;
  std::string key;
  std::uint64_t kilobytes = 0;
  std::string unit;
  while (in >> key >> kilobytes) {
    std::getline(in, unit);
    if (key == "MemAvailable:") available = arrayBytes(kilobytes, 1024);
    if (key == "SwapFree:") swapFree = arrayBytes(kilobytes, 1024);
  }
  if (!available) return std::nullopt;
  return addBytes(*available, swapFree);
}

// Field `index` (from 0) of /proc/self/statm, in bytes.
std::optional<std::uint64_t> processPages(int index) {
  std::ifstream in("/proc/self/statm");
  std::uint64_t pages = 0;
  for (int i = 0; i <= index; ++i) {
    if (!(in >> pages)) return std::nullopt;
  }
  return arrayBytes(pages, static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)));
}

// What a resource limit leaves above the process's present use of it.
std::optional<std::uint64_t> limitHeadroom(int resource, int statmField) {
  struct rlimit limit {};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  const std::uint64_t used = processPages(statmField).value_or(0);
  const auto cap = static_cast<std::uint64_t>(limit.rlim_cur);
  return cap > used ? cap - used : 0;
}

}  // namespace

std::optional<std::uint64_t> availableMemory() {
  std::optional<std::uint64_t> least;
  for (const std::optional<std::uint64_t> figure :
       {systemAvailable(), limitHeadroom(RLIMIT_AS, 0), limitHeadroom(RLIMIT_DATA, 5)}) {
    if (figure) least = least ? std::min(*least, *figure) : *figure;
  }
  return least;
}

std::string byteText(std::uint64_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  double value = static_cast<double>(bytes) / 1000.0;
  std::size_t unit = 0;
  while (value >= 1000.0 && unit + 1 < std::size(kUnits)) {
    value /= 1000.0;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

}  // namespace kv
