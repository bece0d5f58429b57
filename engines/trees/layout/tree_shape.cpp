// Adjacency lists, the longest path and the attachment of a tree, by breadth-first searches.
#include "tree_shape.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv::layout {

namespace {

// Breadth-first distances from source (and each object's neighbour one edge nearer it).
void distancesFrom(const TreeShape& shape, std::int32_t source, std::vector<std::int32_t>& distance,
                   std::vector<std::int32_t>& nearer) {
  const auto n = static_cast<std::size_t>(shape.n);
  distance.assign(n + 1, -1);
  nearer.assign(n + 1, 0);
  std::vector<std::int32_t> queue;
  queue.reserve(n);
  queue.push_back(source);
  distance[source] = 0;
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::int32_t u = queue[head];
    for (const std::int32_t v : shape.neighboursOf(u)) {
      if (distance[v] >= 0) continue;
      distance[v] = distance[u] + 1;
      nearer[v] = u;
      queue.push_back(v);
    }
  }
}

// The first object, in increasing number, at the largest entry of distance.
std::int32_t farthest(const std::vector<std::int32_t>& distance) {
  return static_cast<std::int32_t>(std::max_element(distance.begin() + 1, distance.end()) -
                                   distance.begin());
}

void buildAdjacency(TreeShape& shape, std::span<const TreeEdge> edges) {
  const auto n = static_cast<std::size_t>(shape.n);
  shape.adjacencyStart.assign(n + 2, 0);
  for (const TreeEdge& e : edges) {
    ++shape.adjacencyStart[e.first + 1];
    ++shape.adjacencyStart[e.second + 1];
  }
  for (std::size_t i = 1; i <= n; ++i) shape.adjacencyStart[i + 1] += shape.adjacencyStart[i];
  // Edge order first, then one pass over the objects in increasing number re-lists each object's
  // neighbours in increasing number: a counting sort, linear in n.
  std::vector<std::int32_t> byEdge(2 * (n - 1));
  std::vector<std::int32_t> byEdgeNumber(2 * (n - 1));
  std::vector<std::int32_t> cursor(shape.adjacencyStart.begin(), shape.adjacencyStart.end() - 1);
  for (std::size_t k = 0; k < edges.size(); ++k) {
    const TreeEdge e = edges[k];
    byEdge[cursor[e.first]] = e.second;
    byEdgeNumber[cursor[e.first]++] = static_cast<std::int32_t>(k + 1);
    byEdge[cursor[e.second]] = e.first;
    byEdgeNumber[cursor[e.second]++] = static_cast<std::int32_t>(k + 1);
  }
  shape.neighbour.resize(byEdge.size());
  shape.neighbourEdge.resize(byEdge.size());
  std::copy(shape.adjacencyStart.begin(), shape.adjacencyStart.end() - 1, cursor.begin());
  for (std::int32_t v = 1; v <= shape.n; ++v) {
    for (std::int32_t j = shape.adjacencyStart[v]; j < shape.adjacencyStart[v + 1]; ++j) {
      const std::int32_t u = byEdge[j];
      shape.neighbour[cursor[u]] = v;
      shape.neighbourEdge[cursor[u]++] = byEdgeNumber[j];
    }
  }
}

// The longest path as a scan of the pairs (s, t), s <= t, in order would find it: the first pair at
// the largest distance. The largest distance of any object s is its distance to one of the ends a,
// b of a diameter; the first s whose largest distance is the diameter is the pair's first object
// (every object at that distance from s has the same largest distance, so none of them is smaller
// than s), and its partner is the smallest object at that distance.
void findLongestPath(TreeShape& shape) {
  std::vector<std::int32_t> fromA;
  std::vector<std::int32_t> fromB;
  std::vector<std::int32_t> nearer;
  distancesFrom(shape, 1, fromA, nearer);
  const std::int32_t a = farthest(fromA);
  distancesFrom(shape, a, fromA, nearer);
  const std::int32_t b = farthest(fromA);
  const std::int32_t diameter = fromA[b];
  distancesFrom(shape, b, fromB, nearer);
  std::int32_t s = 1;
  while (std::max(fromA[s], fromB[s]) != diameter) ++s;
  std::vector<std::int32_t>& fromS = fromA;
  distancesFrom(shape, s, fromS, nearer);
  std::int32_t t = s + 1;
  while (fromS[t] != diameter) ++t;

  shape.pathEdges = diameter;
  shape.path.assign(static_cast<std::size_t>(diameter) + 2, 0);
  shape.onPath.assign(static_cast<std::size_t>(shape.n) + 1, false);
  for (std::int32_t k = diameter + 1, v = t; k >= 1; --k, v = nearer[v]) {
    shape.path[k] = v;
    shape.onPath[v] = true;
  }
  assert(shape.path[1] == s);
}

// One search from all path objects at once: each object off the path reaches its nearest path
// object (unique in a tree) along its parents.
void attachToPath(TreeShape& shape) {
  const auto n = static_cast<std::size_t>(shape.n);
  shape.attach.assign(n + 1, 0);
  shape.depth.assign(n + 1, -1);
  shape.parent.assign(n + 1, 0);
  shape.branch.assign(n + 1, 0);
  std::vector<std::int32_t> queue(shape.path.begin() + 1, shape.path.end());
  queue.reserve(n);
  for (const std::int32_t p : queue) {
    shape.attach[p] = p;
    shape.depth[p] = 0;
  }
  shape.B = 0;
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::int32_t u = queue[head];
    for (const std::int32_t v : shape.neighboursOf(u)) {
      if (shape.depth[v] >= 0) continue;
      shape.depth[v] = shape.depth[u] + 1;
      shape.parent[v] = u;
      shape.attach[v] = shape.attach[u];
      shape.branch[v] = shape.onPath[u] ? v : shape.branch[u];
      shape.B = std::max(shape.B, shape.depth[v]);
      queue.push_back(v);
    }
  }
  shape.attachedStart.assign(n + 2, 0);
  for (std::int32_t o = 1; o <= shape.n; ++o) {
    if (!shape.onPath[o]) ++shape.attachedStart[shape.attach[o] + 1];
  }
  for (std::size_t i = 1; i <= n; ++i) shape.attachedStart[i + 1] += shape.attachedStart[i];
  shape.attached.resize(static_cast<std::size_t>(shape.attachedStart[n + 1]));
  std::vector<std::int32_t> cursor(shape.attachedStart.begin(), shape.attachedStart.end() - 1);
  for (std::int32_t o = 1; o <= shape.n; ++o) {
    if (!shape.onPath[o]) shape.attached[cursor[shape.attach[o]]++] = o;
  }
}

}  // namespace

TreeShape describeTree(std::int32_t n, std::span<const TreeEdge> edges) {
  TreeShape shape;
  shape.n = n;
  buildAdjacency(shape, edges);
  findLongestPath(shape);
  attachToPath(shape);
  return shape;
}

std::int32_t FindEdgeBetween(const TreeShape& shape, std::int32_t a, std::int32_t b) {
  const std::span<const std::int32_t> around = shape.neighboursOf(a);
  const auto it = std::lower_bound(around.begin(), around.end(), b);
  if (it == around.end() || *it != b) return -1;
  return shape.neighbourEdge[shape.adjacencyStart[a] + (it - around.begin())];
}

bool FindNeighbourTowards(const TreeShape& shape, std::int32_t a, std::int32_t r,
                          std::span<const std::int32_t> row, std::int32_t& object,
                          std::int32_t& edge) {
  for (std::int32_t j = shape.adjacencyStart[a]; j < shape.adjacencyStart[a + 1]; ++j) {
    if (row[shape.neighbour[j]] == r) {
      object = shape.neighbour[j];
      edge = shape.neighbourEdge[j];
      return true;
    }
  }
  return false;
}

}  // namespace kv::layout
