// ZURK's texts when a tie list outgrows its capacity: written to the report and the window.
#pragma once

#include "tie_stop.h"

namespace kv {

inline constexpr TieStopTexts kZurkTieStop{
    "801(//,5X'ABNORMAL TERMINATION'//  5X,'RUN THE PROGRAM WITHOUT TIE-BREAKS'//)",
    "801(5X,'ABNORMAL TERMINATION'/  5X,'RUN THE PROGRAM WITHOUT TIE-BREAKS'/)", true,
    "TOO MANY TIED OBJECTS"};

}  // namespace kv
