// HorRat: a material's observed RSD_R against the RSD_R the Horwitz function predicts for its
// concentration as a mass fraction, with Thompson's limits at low and high concentration
// (Analyst 125 (2000) 385): PRSD_R = 22 % below a mass fraction of 1.2e-7, 2 C^-0.1505 % up to
// 0.138, C^-0.5 % above. HorRat = RSD_R / PRSD_R; values outside 0.5 to 2 are flagged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ils::precision {

// The factor that turns a result in `unit` into a mass fraction (mg/kg: 1e-6), or nothing
// for a unit not known. Letter case and spaces do not matter; "u" and "µ" are alike; a
// volume unit is taken at a density of 1 kg/L (mg/L as mg/kg).
std::optional<double> massFractionFactor(std::string_view unit);

// The units massFractionFactor knows, for help texts and messages.
std::string knownMassUnits();

// The predicted RSD_R in % at mass fraction c (> 0).
double predictedRsdR(double massFraction);

// Which part of the predicting function applies.
enum class HorwitzRange { kLow, kHorwitz, kHigh };
HorwitzRange horwitzRange(double massFraction);

struct HorRat {
  bool evaluated = false;
  std::string note;  // why not, when not evaluated
  double massFraction = 0;
  double prsdR = 0;  // %
  double value = 0;  // RSD_R / PRSD_R
  bool flagged = false;  // outside 0.5 to 2
};

// HorRat of a material with general mean `mean` and RSD_R `rsdR` (%), its results in a unit
// of mass fraction factor `factor`.
HorRat horrat(double mean, double rsdR, double factor);

}  // namespace ils::precision
