// ZURK: hierarchical agglomerative clustering by homogeneity optimization.
#pragma once

namespace kv {

// The whole run on ZURK.KV$ in the working directory; returns the exit status.
int ZurkMain();

}  // namespace kv
