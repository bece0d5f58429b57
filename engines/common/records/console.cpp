// The engine's console: the lines an engine shows in its window, written to standard output.
#include "console.h"

namespace kv {

void Console::writeRecord(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stream_);
  std::fputc('\n', stream_);
  std::fflush(stream_);
}

}  // namespace kv
