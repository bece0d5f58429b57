// RAUNEK, ordinal partitioning by relocation of single objects: its main routine.
#pragma once

namespace kv {

// Runs RAUNEK in the working directory from RAUNEK.KV$ and returns the exit status: 0 when the run
// ended normally and created SUCCES.KV$, non-zero otherwise.
int RaunekMain();

}  // namespace kv
