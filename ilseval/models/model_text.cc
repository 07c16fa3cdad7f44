#include "ilseval/models/model_text.h"

#include <cstdio>

#include "common/kit/numfmt.h"
#include "ilseval/models/model_math.h"

namespace ils {

std::string numOrUndefined(std::string_view tmpl, double v) {
  if (isDefined(v)) return formatUsing(tmpl, {v});
  static constexpr std::string_view kWord = "undefined";
  std::string out;
  if (tmpl.size() > kWord.size()) out.assign(tmpl.size() - kWord.size(), ' ');
  out += kWord;
  return out;
}

std::string dateText(const Date& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", d.month % 100, d.day % 100, d.year % 10000);
  return buf;
}

}  // namespace ils
