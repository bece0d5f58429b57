// The one-value prompts ("Run parameter window", "Parameter window") and the checks of typed values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mixed_data_parameters.h"
#include "user_dialogs.h"

namespace kv::frontend {

// A real as typed: blanks around it allowed, a full stop as decimal separator, an exponent
// allowed; nothing else (no comma, no "nan", no infinity).
std::optional<double> parseRealText(const std::string& text);
// A 32-bit integer as typed, blanks around it allowed.
std::optional<std::int32_t> parseIntegerText(const std::string& text);
// Rounds a count read as a real to the nearest integer, halves to even; nullopt outside 32 bits.
std::optional<std::int64_t> roundedCount(double value);

// The messages shown when a typed text is not a value.
std::string notARealMessage(const std::string& text);
std::string notAnIntegerMessage(const std::string& text);

// Fixed point, right-aligned in width characters: formatFixed(2.0, 7, 2) is "   2.00". Exact
// decimal ties round half away from zero; a value that rounds to zero shows without a minus sign.
std::string formatFixed(double value, int width, int decimals);

// A value accepted in a prompt, with the text as typed.
struct PromptedValue {
  double value = 0;
  std::string text;
};

inline constexpr const char* kRunParameterCaption = "Run parameter window";  // the one-value prompt
inline constexpr const char* kParameterCaption = "Parameter window";         // the parameter prompt

// The one-value prompt: label over an edit holding initialText. "&OK" with a text that is not a
// number shows notARealMessage and keeps the prompt open with that text; "&Cancel" gives nullopt.
// The value goes to the caller, which decides where to keep it.
std::optional<PromptedValue> askRunParameter(UserDialogs& dialogs, const std::string& label,
                                             const std::string& initialText);
// The same for the parameter prompt of the clustering front-end's flexible methods.
std::optional<PromptedValue> askParameter(UserDialogs& dialogs, const std::string& label,
                                          const std::string& initialText);

// The constant of the logarithm (3), Clymo (4) and power (5) transformations, asked until it is
// acceptable: a logarithm base of at least 2 ("Base must be at least 2"), a power constant above
// 0 ("Exponent must be larger than zero"), any Clymo exponent. Each round shows the constant in
// the width-7 form, which is also its text unless "&OK" brings a typed one. "&Cancel" keeps the
// constant of that round, so a cancelled first round keeps the earlier constant; the loop still
// ends only with an acceptable one.
PromptedValue askTransformationConstant(UserDialogs& dialogs, std::int32_t code, const std::string& prompt,
                                        double constant);
// The refusal of a constant for the transformation, or nullptr when it is acceptable.
const char* transformationConstantRefusal(std::int32_t code, double constant);

// True when the four character counts add up to more than the variables the data hold.
bool mixedCountsExceed(const MixedDataParameters& counts, std::int32_t variables);
inline constexpr const char* kMixedCountsTooLarge =
    "The sum of these parameters exceeds the number of variables. Try again.";

// The printer percentage is kept in 20..100: the text the scaling dialog comes back with when the
// stored percentage lies outside ("20" or "100"), nullopt when it lies inside.
std::optional<std::string> printerPercentRetryText(std::int32_t percent);

}  // namespace kv::frontend
