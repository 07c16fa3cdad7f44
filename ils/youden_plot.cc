#include "ils/youden_plot.h"

#include <cctype>
#include <optional>

namespace ils::cli {

namespace {

bool sameCode(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

}  // namespace

Result<size_t> materialIndex(const precision::Evaluation& e, const std::string& code) {
  const auto& names = e.table->materials;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == code) return i;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (sameCode(names[i], code)) return i;
  }
  std::string known;
  for (const std::string& n : names) known += (known.empty() ? "" : ", ") + n;
  return Status::badUsage("no material '" + code + "' (the materials are " + known + ")");
}

Result<std::pair<size_t, size_t>> youdenMaterials(const precision::Evaluation& e,
                                                  const std::string& list) {
  const std::string usage =
      "--materials takes two material codes with a comma between, such as --materials A,B";
  // A code may hold a comma itself: every place of a comma is tried, and the one that names
  // two materials is taken.
  std::vector<size_t> commas;
  for (size_t i = list.find(','); i != std::string::npos; i = list.find(',', i + 1)) {
    commas.push_back(i);
  }
  if (commas.empty()) return Status::badUsage(usage);
  std::optional<std::pair<size_t, size_t>> found;
  Status first = Status::success();
  for (size_t c : commas) {
    auto x = materialIndex(e, trimmed(list.substr(0, c)));
    auto y = materialIndex(e, trimmed(list.substr(c + 1)));
    if (x && y) {
      if (found) return Status::badUsage("--materials " + list + " can be read in two ways");
      found = std::make_pair(*x, *y);
    } else if (first.ok()) {
      first = x ? y.status() : x.status();
    }
  }
  if (!found) return commas.size() == 1 ? first : Status::badUsage(usage);
  if (found->first == found->second) {
    return Status::badUsage("--materials names the same material twice");
  }
  return *found;
}

std::vector<precision::YoudenPair> youdenPairs(const precision::Evaluation& e, size_t x,
                                               size_t y) {
  std::vector<precision::YoudenPair> out;
  const auto& mx = e.materials[x];
  const auto& my = e.materials[y];
  for (const precision::Cell& cx : mx.cells) {
    if (cx.excluded || precision::isMissing(cx.mean)) continue;
    for (const precision::Cell& cy : my.cells) {
      if (cy.laboratory != cx.laboratory) continue;
      if (!cy.excluded && !precision::isMissing(cy.mean)) {
        out.push_back({e.table->laboratories[cx.laboratory], cx.mean, cy.mean});
      }
      break;
    }
  }
  return out;
}

YoudenChartData youdenChartData(const precision::Evaluation& e, size_t x, size_t y,
                                precision::YoudenStatistics* statistics) {
  YoudenChartData d;
  d.title = e.table->title;
  d.xLabel = "Material " + e.table->materials[x] + ", laboratory mean";
  d.yLabel = "Material " + e.table->materials[y] + ", laboratory mean";
  const std::vector<precision::YoudenPair> pairs = youdenPairs(e, x, y);
  const precision::YoudenStatistics s = precision::youdenStatistics(pairs);
  for (size_t i = 0; i < pairs.size(); ++i) {
    const bool marked = s.evaluated && (s.outsideCircle[i] || s.outsideEllipse[i]);
    d.points.push_back({pairs[i].code, pairs[i].x, pairs[i].y, marked});
  }
  if (s.evaluated) {
    d.medianX = s.medianX;
    d.medianY = s.medianY;
    if (s.circle) {
      d.circle = YoudenCircle{s.medianX, s.medianY, s.radius};
    } else {
      d.note = "No Youden circle: " + s.circleNote + ".";
    }
    d.ellipse = YoudenEllipse{s.meanX, s.meanY, s.varX, s.varY, s.covXY, s.ellipseChi2};
  }
  if (statistics) *statistics = s;
  return d;
}

}  // namespace ils::cli
