// TELIRAB: the minimum spanning tree of a set of objects, laid out on the plane.
#pragma once

namespace kv {

// The whole run on TELIRAB.KV$ in the working directory; returns the exit status.
int TelirabMain();

}  // namespace kv
