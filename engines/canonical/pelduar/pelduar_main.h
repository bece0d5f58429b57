// PELDUAR, the canonical correlation engine: its main routine.
#pragma once

namespace kv {

// Runs one analysis in the working directory from PELDUAR.KV$ and returns the exit status:
// 0 when the run ended normally and created SUCCES.KV$, non-zero otherwise.
int PelduarMain();

}  // namespace kv
