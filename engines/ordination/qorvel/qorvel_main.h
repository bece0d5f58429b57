// QORVEL, the non-metric multidimensional scaling engine: its main routine.
#pragma once

namespace kv {

// Runs one analysis in the working directory from QORVEL.KV$ and returns the exit status:
// 0 when the run ended normally and created SUCCES.KV$, non-zero otherwise.
int QorvelMain();

}  // namespace kv
