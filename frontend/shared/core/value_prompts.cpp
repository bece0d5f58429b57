// The one-value prompts ("Run parameter window", "Parameter window") and the checks of typed values.
#include "value_prompts.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace kv::frontend {

namespace {

// Asks the user for single values, checks what was typed and formats numbers for the prompts.
// askValue repeats a prompt until parseRealText accepts the text or the user cancels;
// askTransformationConstant adds a second loop around it that tests the value itself. Both parsers
// trim through this function and then demand that the whole remaining text is a number.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  // from_chars takes no leading '+'; a typed value may carry one.
  if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  return s;
}

std::optional<PromptedValue> askValue(UserDialogs& dialogs, const char* caption, const std::string& label,
                                      std::string text) {
  for (;;) {
    std::optional<std::string> answer = dialogs.promptValue(caption, label, text);
    if (!answer) return std::nullopt;
    // The text is kept as typed, with its blanks and plus sign, beside the parsed value.
    if (const std::optional<double> value = parseRealText(*answer)) return PromptedValue{*value, *answer};
    dialogs.showMessage(notARealMessage(*answer));
    // The refused text becomes the next initial text, so the user can correct it instead of
    // starting again.
    text = std::move(*answer);
  }
}

}  // namespace

std::optional<double> parseRealText(const std::string& text) {
  const std::string_view s = trimmed(text);
  if (s.empty()) return std::nullopt;
  double v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end test refuses "3,5", where parsing stops at the comma. from_chars accepts "inf" and
  // "nan", so the value must be tested as well.
  if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<std::int32_t> parseIntegerText(const std::string& text) {
  const std::string_view s = trimmed(text);
  if (s.empty()) return std::nullopt;
  std::int32_t v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // "2.5" stops at the point and is refused, not truncated; a number beyond 32 bits comes back as
  // an error.
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<std::int64_t> roundedCount(double value) {
  const double r = std::nearbyint(value);
  // Written as a negation so that NaN is refused too. The range is tested after rounding:
  // 2147483647.4 passes, 2147483647.5 does not.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
  return static_cast<std::int64_t>(r);
}

std::string notARealMessage(const std::string& text) { return "\"" + text + "\" is not a valid number."; }
std::string notAnIntegerMessage(const std::string& text) { return "\"" + text + "\" is not a valid whole number."; }

std::string formatFixed(double value, int width, int decimals) {
  char buffer[400];
  const long double scale = std::pow(10.0L, decimals);
  // A double times a small power of ten is exact in the 64-bit mantissa of long double, so an
  // exact decimal tie is seen as such and rounded away from zero (printf would round it to even).
  const long double scaled = static_cast<long double>(value) * scale;
  // The limit keeps the scaled value within long long. Larger values, NaN, infinities and other
  // numbers of decimals go to printf formatting, with its own rounding of ties.
  if (std::isfinite(value) && decimals >= 0 && decimals <= 6 && std::fabs(scaled) < 9e18L) {
    long double whole = std::round(scaled);
    if (whole == 0) whole = 0;
    const long long units = static_cast<long long>(whole);
    const unsigned long long magnitude = static_cast<unsigned long long>(units < 0 ? -units : units);
    const auto divisor = static_cast<unsigned long long>(std::llround(scale));
    if (decimals == 0) {
      std::snprintf(buffer, sizeof buffer, "%s%llu", units < 0 ? "-" : "", magnitude);
    } else {
      // The sign is printed separately because the whole part can be zero: -0.5 with two decimals
      // is -50 units, split into 0 and 50, and shows as "-0.50". The zero padding turns 205 units
      // into "2.05" and not "2.5".
      std::snprintf(buffer, sizeof buffer, "%s%llu.%0*llu", units < 0 ? "-" : "", magnitude / divisor, decimals,
                    magnitude % divisor);
    }
  } else {
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  }
  std::string text(buffer);
  // A text longer than width is left whole, so columns can shift but digits are not lost.
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::optional<PromptedValue> askRunParameter(UserDialogs& dialogs, const std::string& label,
                                             const std::string& initialText) {
  return askValue(dialogs, kRunParameterCaption, label, initialText);
}

std::optional<PromptedValue> askParameter(UserDialogs& dialogs, const std::string& label,
                                          const std::string& initialText) {
  return askValue(dialogs, kParameterCaption, label, initialText);
}

const char* transformationConstantRefusal(std::int32_t code, double constant) {
  if (code == 3 && constant < 2) return "Base must be at least 2";
  // The negated test refuses NaN as well. Code 4 has no test, so its constant is accepted whatever
  // it is.
  if (code == 5 && !(constant > 0)) return "Exponent must be larger than zero";
  return nullptr;
}

PromptedValue askTransformationConstant(UserDialogs& dialogs, std::int32_t code, const std::string& prompt,
                                        double constant) {
  PromptedValue current{constant, {}};
  for (;;) {
    // Rebuilt in each round, so a refused base typed as 1.5 comes back as "   1.50". The text is
    // rounded but the value is not: cancelling on 2.718 keeps 2.718 beside "   2.72", while
    // confirming that text gives 2.72.
    current.text = formatFixed(current.value, 7, 2);
    // Cancelling leaves current alone and still goes on to the check, so cancelling on an
    // unacceptable constant shows the refusal and asks again.
    if (std::optional<PromptedValue> typed = askRunParameter(dialogs, prompt, current.text)) current = std::move(*typed);
    const char* refusal = transformationConstantRefusal(code, current.value);
    if (!refusal) return current;
    dialogs.showMessage(refusal);
  }
}

bool mixedCountsExceed(const MixedDataParameters& counts, std::int32_t variables) {
  // The first count is widened so that the additions run in 64 bits and large typed counts cannot
  // overflow. A sum equal to the number of variables is allowed.
  const std::int64_t sum = std::int64_t{counts.binaryCount} + counts.multistateCount + counts.ordinalInterchangeCount +
                           counts.ordinalRankDifferenceCount;
  return variables < sum;
}

std::optional<std::string> printerPercentRetryText(std::int32_t percent) {
  // Both limits are themselves accepted: 19 gives "20", while 20 and 100 give nullopt.
  if (percent < 20) return "20";
  if (percent > 100) return "100";
  return std::nullopt;
}

}  // namespace kv::frontend
