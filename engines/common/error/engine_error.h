// The one error type of the engines: thrown where a fault is found, caught at the engine boundary.
#pragma once

#include <stdexcept>
#include <string>

namespace kv {

// The message is complete as shown to the user: it names the file and record where there is one,
// e.g. "DATA.DAT, record 37: expected a number, found 'x1'". The engine boundary writes it to the
// console, creates no success marker and exits with a non-zero status.
class EngineError : public std::runtime_error {
 public:
  explicit EngineError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kv
