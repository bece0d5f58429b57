// Data and semimatrix files as the engines read them, with values a reference reads back exactly.
#include "kvtest/test_data.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

namespace kvtest {
namespace fs = std::filesystem;

namespace {

// The float's exact value to 17 significant digits: read as a float it gives back the same float,
// and read as a double (numpy, R) it gives exactly the float's value, so that both sides of a
// comparison compute from identical data. (The shortest float text would be read by a double
// reader as a slightly different number.)
std::string exactText(float v) {
  char buf[40];
  const auto r =
      std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, 17);
  return std::string(buf, r.ptr);
}

}  // namespace

void writeDataFile(const fs::path& file, std::string_view title, std::int32_t nrow,
                   std::int32_t ncol, std::span<const float> rows) {
  std::ofstream out(file, std::ios::binary);
  out << title << "\r\n" << nrow << ' ' << ncol << "\r\n";
  for (std::int32_t t = 0; t < nrow; ++t) {
    for (std::int32_t j = 0; j < ncol; ++j) {
      out << (j == 0 ? "" : " ")
          << exactText(rows[static_cast<std::size_t>(t) * static_cast<std::size_t>(ncol) +
                            static_cast<std::size_t>(j)]);
    }
    out << "\r\n";
  }
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void writeSemimatrixDataFile(const fs::path& file, std::string_view title, std::int32_t n,
                             std::span<const float> packed) {
  std::ofstream out(file, std::ios::binary);
  out << title << "\r\n" << n << "\r\n";
  std::size_t k = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = 1; j <= i; ++j) out << (j == 1 ? "" : " ") << exactText(packed[k++]);
    out << "\r\n";
  }
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::vector<float> transposed(std::span<const float> rows, std::int32_t nrow, std::int32_t ncol) {
  std::vector<float> t(rows.size());
  for (std::int32_t i = 0; i < nrow; ++i)
    for (std::int32_t j = 0; j < ncol; ++j)
      t[static_cast<std::size_t>(j) * nrow + i] = rows[static_cast<std::size_t>(i) * ncol + j];
  return t;
}

std::vector<float> cityBlockSemimatrix(std::span<const float> rows, std::int32_t variables, std::int32_t objects) {
  std::vector<float> d;
  for (std::int32_t i = 0; i < objects; ++i)
    for (std::int32_t j = 0; j <= i; ++j) {
      double s = 0;
      for (std::int32_t t = 0; t < variables; ++t)
        s += std::fabs(rows[static_cast<std::size_t>(t) * objects + i] - rows[static_cast<std::size_t>(t) * objects + j]);
      d.push_back(static_cast<float>(s));
    }
  return d;
}

std::string equidistantSemimatrix(int n) {
  std::string s = "Equidistant\r\n" + std::to_string(n) + "\r\n";
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j < i; ++j) s += "1 ";
    s += "0\r\n";
  }
  return s;
}

}  // namespace kvtest
