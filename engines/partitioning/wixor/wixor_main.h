// WIXOR, quick clustering by radius: its main routine.
#pragma once

namespace kv {

// Runs one clustering in the working directory from wixor.KV$ and returns the exit status: 0 when
// the run ended normally and created SUCCES.KV$, non-zero otherwise.
int WixorMain();

}  // namespace kv
