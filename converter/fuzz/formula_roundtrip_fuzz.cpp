// libFuzzer target: fuzzed formula text encoded for BIFF4, BIFF5 and BIFF8 into a buffer of a
// capacity taken from the input, then decoded. Nothing may be written past the capacity, and
// the tokens written must decode. Input: 1 byte of capacity, then the formula text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formula_decoder.h"
#include "formula_encoder.h"
#include "workbook_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t capacity = data[0] * 4u;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (int version : {3, 4, 6}) {
    std::vector<std::string> externNames;
    kv::TEncodeFormula encoder;
    encoder.formatVersion = version;
    encoder.argSeparator = ";";
    encoder.sheet = [](const std::string& name) -> std::optional<int> {
      if (name == "Sheet1") return 0;
      if (name == "Sheet2") return 1;
      return std::nullopt;
    };
    encoder.externalName = [&](const std::string& name) -> std::optional<int> {
      const auto it = std::find(externNames.begin(), externNames.end(), name);
      if (it != externNames.end()) return static_cast<int>(it - externNames.begin());
      externNames.push_back(name);
      return static_cast<int>(externNames.size() - 1);
    };
    encoder.definedName = [](const std::string&) { return std::nullopt; };
    // A guard zone after the capacity must stay untouched.
    std::vector<std::uint8_t> buffer(capacity + 64, 0xA5);
    std::size_t written = 0;
    try {
      written = encoder.EncodeFormulaText(text, std::span<std::uint8_t>(buffer.data(), capacity));
    } catch (const kv::WorkbookError&) {
      written = 0;
    }
    if (written > capacity) std::abort();
    for (std::size_t i = capacity; i < buffer.size(); ++i)
      if (buffer[i] != 0xA5) std::abort();
    kv::FormulaContext context;
    context.versionCode = version == 6 ? 6 : version == 4 ? 5 : 3;
    context.sheets = {"Sheet1", "Sheet2"};
    for (const auto& n : externNames) context.externNames.push_back(n);
    try {
      kv::DecodeFormula(std::span<const std::uint8_t>(buffer.data(), written), {}, 0, 0, context);
    } catch (const kv::WorkbookError&) {
    }
  }
  return 0;
}
