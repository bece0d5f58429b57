// GANDEM, multiple partitioning by k-means from seed objects: its main routine.
#pragma once

namespace kv {

// Runs one series in the working directory from gandem.KV$ and returns the exit status: 0 when
// the run ended normally and created SUCCES.KV$, non-zero otherwise.
int GandemMain();

}  // namespace kv
