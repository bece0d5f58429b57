// DALTOS: hierarchical clustering by global optimization, and the hierarchical consensus of a set
// of partitions.
#pragma once

namespace kv {

// The whole run on DALTOS.KV$ in the working directory; returns the exit status.
int DaltosMain();

}  // namespace kv
