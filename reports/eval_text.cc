#include "reports/eval_text.h"

#include "common/kit/numfmt.h"
#include "eval/model_math.h"

namespace ils {

std::string numOrUndefined(std::string_view tmpl, double v) {
  if (isDefined(v)) return formatUsing(tmpl, {v});
  static constexpr std::string_view kWord = "undefined";
  std::string out;
  if (tmpl.size() > kWord.size()) out.assign(tmpl.size() - kWord.size(), ' ');
  out += kWord;
  return out;
}

}  // namespace ils
