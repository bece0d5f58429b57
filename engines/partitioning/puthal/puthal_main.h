// PUTHAL, k-means clustering by relocation of single objects: its main routine.
#pragma once

namespace kv {

// Runs PUTHAL in the working directory from puthal.KV$ and returns the exit status: 0 when the run
// ended normally and created SUCCES.KV$, non-zero otherwise.
int PuthalMain();

}  // namespace kv
