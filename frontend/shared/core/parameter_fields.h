// Fixed-layout fields of the parameter and data files the front-ends write: I(w), E(w), F(w.d).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv::frontend {

// An integer right-aligned in width characters. A number too wide for its field is written in
// full after one blank, so it never touches the field before it.
std::string fieldI(std::int64_t value, int width);

// A real in exponent form in width (at least 10) characters: a blank or the minus sign, one
// digit, the decimal point, width - 9 further digits, "E", the exponent's sign and four exponent
// digits (fieldE(2.0, 10) is " 2.0E+0000"). When that form would reach the engine, which reads
// it into a single-precision real, as another value than value's own single-precision value,
// the fewest further digits that keep it are written and the field widens (after one blank):
// fieldE(2.718, 10) is " 2.718E+0000". Exact decimal ties round half away from zero; a zero is
// written without a minus sign. value must be finite.
std::string fieldE(double value, int width);

// Fixed point with decimals digits after the point, right-aligned in width characters; a value
// too wide is written in full after one blank. Ties and zeros as in fieldE.
std::string fieldF(double value, int width, int decimals);

// One record of a parameter or data file: fields appended in order, CR LF at the end. Two numbers
// never touch: a field that begins with a sign or a digit right after a field that ended in one
// gets one blank before it (a negative E(10) constant after an I(3) flag).
class ParameterRecord {
 public:
  ParameterRecord& add(std::string_view field);
  ParameterRecord& i(std::int64_t value, int width) { return add(fieldI(value, width)); }
  ParameterRecord& e(double value, int width) { return add(fieldE(value, width)); }
  ParameterRecord& f(double value, int width, int decimals) { return add(fieldF(value, width, decimals)); }
  ParameterRecord& blank() { return add(" "); }
  std::string line() const { return text_ + "\r\n"; }

 private:
  std::string text_;
};

// A text record (a name or a title) as one line ending in CR LF.
inline std::string textLine(std::string_view text) { return std::string(text) + "\r\n"; }

}  // namespace kv::frontend
