// The converter's error type: a complete message for the user, thrown where the fault is found.
#pragma once

#include <stdexcept>
#include <string>

namespace kv {

// Thrown by the workbook container, reader and writer. The message is complete as shown to the
// user; container faults name the file and the structure that is broken.
class WorkbookError : public std::runtime_error {
 public:
  explicit WorkbookError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kv
