// BISTELO, the canonical variates analysis engine: its main routine.
#pragma once

namespace kv {

// Runs one analysis in the working directory from BISTELO.KV$ and returns the exit status:
// 0 when the run ended normally and created SUCCES.KV$, non-zero otherwise.
int BisteloMain();

}  // namespace kv
