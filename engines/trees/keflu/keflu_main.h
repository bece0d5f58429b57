// KEFLU: hierarchical agglomerative clustering of presence-absence data by information-theory
// criteria.
#pragma once

namespace kv {

// The whole run on KEFLU.KV$ in the working directory; returns the exit status.
int KefluMain();

}  // namespace kv
