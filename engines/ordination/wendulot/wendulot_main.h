// WENDULOT, the principal coordinates analysis engine: its main routine.
#pragma once

namespace kv {

// Runs one analysis in the working directory from WENDULOT.KV$ and returns the exit status:
// 0 when the run ended normally and created SUCCES.KV$, non-zero otherwise.
int WendulotMain();

}  // namespace kv
