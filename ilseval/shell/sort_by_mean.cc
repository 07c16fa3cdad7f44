#include "ilseval/shell/sort_by_mean.h"

#include "common/kit/prompts.h"

namespace ils {

void sortByMean(Console& con, EvalData& d) {
  showPleaseWait(con);
  sortMaterials(d);
  d.dataSorted = true;
}

}  // namespace ils
