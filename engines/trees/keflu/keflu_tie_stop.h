// KEFLU's texts when a tie list outgrows its capacity: written to the report and the window.
#pragma once

#include "tie_stop.h"

namespace kv {

inline constexpr TieStopTexts kKefluTieStop{
    "801(//,5X'ABNORMAL TERMINATION'//)", "801(//5X,'ABNORMAL TERMINATION'/)", true,
    "     TOO MANY TIED OBJECTS"};

}  // namespace kv
