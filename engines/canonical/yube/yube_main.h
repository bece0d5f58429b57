// YUBE, the canonical correspondence analysis engine: its main routine.
#pragma once

namespace kv {

// Runs one analysis in the working directory from YUBE.KV$ and returns the exit status: 0 when
// the run ended normally and created SUCCES.KV$, non-zero otherwise.
int YubeMain();

}  // namespace kv
