// DORPE: monothetic divisive clustering of presence-absence data.
#pragma once

namespace kv {

// The whole run in the working directory; returns the process exit status.
int DorpeMain();

}  // namespace kv
