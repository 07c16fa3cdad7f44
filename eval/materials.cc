#include "eval/materials.h"

#include <utility>

namespace ils {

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
