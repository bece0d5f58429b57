// QYX, fuzzy c-means clustering: its main routine.
#pragma once

namespace kv {

// Runs QYX in the working directory from QYX.KV$ and returns the exit status: 0 when the run
// ended normally and created SUCCES.KV$, non-zero otherwise.
int QyxMain();

}  // namespace kv
