// GOVIR's texts when a tie list outgrows its capacity: shown in the window only.
#pragma once

#include "tie_stop.h"

namespace kv {

inline constexpr TieStopTexts kGovirTieStop{
    "801(//,5X'ABNORMAL TERMINATION'//  5X,'RUN THE PROGRAM WITHOUT TIE BREAKS'//)",
    "801(//5X,'ABNORMAL TERMINATION'/  5X,'RUN THE PROGRAM WITHOUT TIE-BREAKS')", false,
    "TOO MANY TIED OBJECTS"};

}  // namespace kv
