// The message of an expected exception, for tests that check what a refusal says.
#pragma once

#include <string>

namespace kvtest {

// The message of the `Error` that `f` throws ("" when it throws none; any other exception goes on
// to the test, which then fails).
template <typename Error, typename F>
std::string errorOf(F&& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

}  // namespace kvtest
