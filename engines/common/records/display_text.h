// Text from files as messages show it: control and stray bytes escaped, names quoted.
#pragma once

#include <string>
#include <string_view>

namespace kv {

// `text` safe to show on a console: every control character (below 0x20, and 0x7F) and every byte
// that does not belong to a well-formed UTF-8 character becomes \xNN (two hexadecimal digits);
// printable ASCII and well-formed UTF-8 characters pass unchanged. Applying it twice changes
// nothing more.
std::string displayText(std::string_view text);

// A file name as messages quote it: 'name', escaped as displayText does, so that a leading blank
// or a control character in the name is visible.
std::string quotedName(std::string_view name);

}  // namespace kv
