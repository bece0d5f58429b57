// The numpy check of a partition under the ratio criterion, shared by the test binaries that run
// it once for all their cases: for every listed case it reads the semimatrix `<case>.dis`
// (title, n, the packed lower triangle row by row) and the partition `<case>.m` (whitespace-
// separated cluster numbers, after `skip` leading numbers) of the case's k clusters, and writes `<case>.r`: the ratio of
// the partition, recomputed from scratch in double, and the least ratio that any single move of
// an object from a cluster of two or more members gives (inf when no move has a defined ratio).
#pragma once

#include <string>
#include <vector>

namespace foskamtest {

struct RatioCase {
  std::string name;
  int clusters;
};

inline std::string ratioCheckScript(const std::vector<RatioCase>& cases, int skip) {
  std::string list;
  for (const RatioCase& c : cases) list += (list.empty() ? "('" : ", ('") + c.name + "', " + std::to_string(c.clusters) + ")";
  return "import numpy as np\n"
         "def semimatrix(path):\n"
         "    with open(path) as f:\n"
         "        f.readline()\n"
         "        n = int(f.readline().split()[0])\n"
         "        v = np.array(f.read().split(), dtype=np.float32).astype(np.float64)\n"
         "    d = np.zeros((n, n))\n"
         "    d[np.tril_indices(n)] = v\n"
         "    return d + np.tril(d, -1).T\n"
         "def ratio(d, m):\n"
         "    n = len(m)\n"
         "    iu = np.triu_indices(n, 1)\n"
         "    same = (m[:, None] == m[None, :])[iu]\n"
         "    v = d[iu]\n"
         "    k = same.sum()\n"
         "    if k == len(v):\n"
         "        return 0.0\n"
         "    w = v[same].sum()\n"
         "    b = v[~same].sum()\n"
         "    if k == 0 or b == 0:\n"
         "        return np.nan\n"
         "    return (w / k) / (b / (len(v) - k))\n"
         "for case, k in [" + list + "]:\n"
         "    d = semimatrix(case + '.dis')\n"
         "    m = np.loadtxt(case + '.m', dtype=np.int64).ravel()[" + std::to_string(skip) + ":]\n"
         "    best = np.inf\n"
         "    for i in range(len(m)):\n"
         "        if (m == m[i]).sum() < 2:\n"
         "            continue\n"
         "        for t in range(1, k + 1):\n"
         "            if t == m[i]:\n"
         "                continue\n"
         "            moved = m.copy()\n"
         "            moved[i] = t\n"
         "            r = ratio(d, moved)\n"
         "            if not np.isnan(r):\n"
         "                best = min(best, r)\n"
         "    np.savetxt(case + '.r', [ratio(d, m), best], fmt='%.17g')\n";
}

}  // namespace foskamtest
