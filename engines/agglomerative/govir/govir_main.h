// GOVIR: hierarchical agglomerative clustering by distance optimization, with the cophenetic
// correlation of the hierarchy.
#pragma once

namespace kv {

// The whole run on govir.KV$ in the working directory; returns the exit status.
int GovirMain();

}  // namespace kv
