#include "eval/eval_data.h"

namespace ils {

void EvalData::allocate(int n) {
  evalCount = static_cast<int16_t>(n);
  const size_t s = static_cast<size_t>(n < 0 ? 0 : n) + 1;
  evalMean.assign(s, 0.0);
  evalReproSD.assign(s, 0.0);
  evalMinSD.assign(s, 0.0);
  entryNo.assign(s, 0);
  relReproRatio.assign(s, 0.0);
  relMinRatio.assign(s, 0.0);
}

}  // namespace ils
