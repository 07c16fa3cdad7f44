#include "eval/materials.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace ils {

namespace {

template <class T>
void permute(std::vector<T>& v, const std::vector<int>& order) {
  std::vector<T> out = v;
  for (size_t i = 1; i < order.size(); ++i) out[i] = v[static_cast<size_t>(order[i])];
  v = std::move(out);
}

}  // namespace

void sortMaterials(EvalData& d) {
  const int n = d.evalCount;
  if (n < 2) return;
  // A stable sort gives exactly the order of exchanging neighbours whose means are strictly
  // out of order, in n log n steps for any number of materials.
  std::vector<int> order(static_cast<size_t>(n) + 1);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin() + 1, order.end(),
                   [&](int a, int b) { return d.evalMean[a] < d.evalMean[b]; });
  permute(d.entryNo, order);
  permute(d.evalMean, order);
  permute(d.evalReproSD, order);
  if (d.hasMinSD) permute(d.evalMinSD, order);
}

void takeMaterials(EvalData& d, EvalData& fresh) {
  d.evalCount = fresh.evalCount;
  d.entryNo = std::move(fresh.entryNo);
  d.evalMean = std::move(fresh.evalMean);
  d.evalReproSD = std::move(fresh.evalReproSD);
  d.evalMinSD = std::move(fresh.evalMinSD);
  d.relReproRatio = std::move(fresh.relReproRatio);
  d.relMinRatio = std::move(fresh.relMinRatio);
}

}  // namespace ils
