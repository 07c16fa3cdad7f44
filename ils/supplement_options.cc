#include "ils/supplement_options.h"

#include "precision/horrat.h"

namespace ils::cli {

const char* const kNoUnitNote =
    "HorRat not given: it needs the unit of the results (--unit, such as mg/kg)";

void addSupplementOptions(CLI::App& cmd, SupplementRequest& request, bool unit) {
  cmd.add_flag("--robust", request.robust,
               "also give ISO 5725-5's robust figures beside the classical ones (Algorithm A on "
               "the cell means, Algorithm S on the cell standard deviations; no outlier needs "
               "excluding) with their difference in %");
  if (unit) {
    cmd.add_option("--unit", request.unit,
                   "the unit of the results, as a mass fraction or concentration (" +
                       precision::knownMassUnits() +
                       "; a volume unit taken at 1 kg/L): adds the RSD(R) the Horwitz function "
                       "predicts (with Thompson's limits below 1.2e-7 and above 0.138) and "
                       "HorRat = RSD(R) / PRSD(R), flagged outside 0.5 to 2");
  }
}

Result<Supplements> resolveSupplements(const SupplementRequest& request) {
  Supplements s;
  s.robust = request.robust;
  s.unit = request.unit;
  if (!request.unit.empty()) {
    s.massFactor = precision::massFractionFactor(request.unit);
    if (!s.massFactor) {
      return Status::badUsage("--unit " + request.unit + " is not a unit of mass fraction or "
                              "concentration known here (" + precision::knownMassUnits() + ")");
    }
  }
  return s;
}

}  // namespace ils::cli
