#include "precision/horrat.h"

#include <cctype>
#include <cmath>

namespace ils::precision {

namespace {

struct UnitFactor {
  const char* name;  // lower case, without spaces, "u" for micro
  double factor;
};

constexpr UnitFactor kUnits[] = {
    {"g/g", 1},          {"kg/kg", 1},       {"%", 1e-2},        {"g/100g", 1e-2},
    {"%(m/m)", 1e-2},    {"%m/m", 1e-2},     {"%(w/w)", 1e-2},   {"%w/w", 1e-2},
    {"g/kg", 1e-3},      {"mg/g", 1e-3},     {"permille", 1e-3}, {"mg/100g", 1e-5},
    {"mg/kg", 1e-6},     {"ug/g", 1e-6},     {"ppm", 1e-6},      {"ug/100g", 1e-8},
    {"ug/kg", 1e-9},     {"ng/g", 1e-9},     {"ppb", 1e-9},      {"ng/kg", 1e-12},
    {"pg/g", 1e-12},     {"g/l", 1e-3},      {"mg/ml", 1e-3},    {"mg/l", 1e-6},
    {"ug/ml", 1e-6},     {"ug/l", 1e-9},     {"ng/ml", 1e-9},    {"ng/l", 1e-12},
    {"g/100ml", 1e-2},   {"mg/100ml", 1e-5},
};

std::string normalise(std::string_view unit) {
  std::string out;
  for (size_t i = 0; i < unit.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(unit[i]);
    if (std::isspace(c)) continue;
    // µ (U+00B5) and μ (U+03BC) in UTF-8.
    if (i + 1 < unit.size() && ((c == 0xC2 && static_cast<unsigned char>(unit[i + 1]) == 0xB5) ||
                                (c == 0xCE && static_cast<unsigned char>(unit[i + 1]) == 0xBC))) {
      out += 'u';
      ++i;
      continue;
    }
    out += static_cast<char>(std::tolower(c));
  }
  return out;
}

}  // namespace

std::optional<double> massFractionFactor(std::string_view unit) {
  const std::string key = normalise(unit);
  for (const UnitFactor& u : kUnits) {
    if (key == u.name) return u.factor;
  }
  return std::nullopt;
}

std::string knownMassUnits() {
  return "g/kg, mg/kg, ug/kg, ng/kg, g/100 g, mg/100 g, %, mg/g, ug/g, ng/g, ppm, ppb, g/g, "
         "g/L, mg/L, ug/L, ng/L, mg/mL, ug/mL, ng/mL, g/100 mL";
}

HorwitzRange horwitzRange(double c) {
  if (c < 1.2e-7) return HorwitzRange::kLow;
  if (c > 0.138) return HorwitzRange::kHigh;
  return HorwitzRange::kHorwitz;
}

double predictedRsdR(double c) {
  switch (horwitzRange(c)) {
    case HorwitzRange::kLow:
      return 22;
    case HorwitzRange::kHigh:
      return 1 / std::sqrt(c);
    case HorwitzRange::kHorwitz:
      break;
  }
  return 2 * std::pow(c, -0.1505);
}

HorRat horrat(double mean, double rsdR, double factor) {
  HorRat h;
  if (!std::isfinite(mean) || !(mean > 0)) {
    h.note = "needs a positive mean";
    return h;
  }
  if (!std::isfinite(rsdR)) {
    h.note = "no RSD_R";
    return h;
  }
  h.massFraction = mean * factor;
  if (h.massFraction > 1) {
    h.note = "the mean is more than the whole (mass fraction above 1)";
    return h;
  }
  h.prsdR = predictedRsdR(h.massFraction);
  h.value = rsdR / h.prsdR;
  h.flagged = h.value < 0.5 || h.value > 2;
  h.evaluated = true;
  return h;
}

}  // namespace ils::precision
