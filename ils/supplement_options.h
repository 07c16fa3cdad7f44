// The options that add figures beside the classical ones: --robust (ISO 5725-5's robust
// estimates with the difference from the classical figures in %) and --unit (the unit of the
// results, which gives HorRat).
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "common/platform/result.h"

namespace ils::cli {

// As the command line gives them.
struct SupplementRequest {
  bool robust = false;
  std::string unit;
};

// As the writers take them.
struct Supplements {
  bool robust = false;
  std::string unit;                  // as given; empty without --unit
  std::optional<double> massFactor;  // the unit's factor to a mass fraction
};

// Adds --robust and --unit to `cmd`; `unit` false leaves --unit out (the commands without
// HorRat).
void addSupplementOptions(CLI::App& cmd, SupplementRequest& request, bool unit = true);

// The unit looked up: bad usage naming it and the units known when it is not one of them.
Result<Supplements> resolveSupplements(const SupplementRequest& request);

// Why there is no HorRat without a unit, as every output says it.
extern const char* const kNoUnitNote;

}  // namespace ils::cli
