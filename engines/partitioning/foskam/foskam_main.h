// FOSKAM, partitioning by global optimization of the ratio criterion: its main routine.
#pragma once

namespace kv {

// Runs FOSKAM in the working directory from FOSKAM.KV$ (partitioning from dissimilarities, or a
// consensus of partitions) and returns the exit status: 0 when the run ended normally and
// created SUCCES.KV$, non-zero otherwise.
int FoskamMain();

}  // namespace kv
