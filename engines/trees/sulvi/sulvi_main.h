// SULVI: ordinal hierarchical clustering.
#pragma once

namespace kv {

// The whole run in the working directory; returns the process exit status.
int SulviMain();

}  // namespace kv
