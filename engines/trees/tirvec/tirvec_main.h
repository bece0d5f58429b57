// TIRVEC, the neighbour-joining engine: its main routine.
#pragma once

namespace kv {

// Runs one joining in the working directory from tirvec.kv$ and returns the exit status: 0 when
// the run ended normally and created SUCCES.KV$, non-zero otherwise.
int TirvecMain();

}  // namespace kv
