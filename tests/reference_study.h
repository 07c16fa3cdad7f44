// The study the end-to-end scenarios type in: 5 materials over three orders of magnitude,
// 8 laboratories, 2 replicates, names for everything, one cell missing. Its precision
// statistics are worked out here by a plain one-way analysis of variance, separately from the
// programs, so the scenarios can check what the programs show, store and print.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace ils::reference {

inline constexpr int kMats = 5, kLabs = 8, kReps = 2;

inline constexpr const char* kTitle = "Round robin on petroleum waxes 2024";
inline constexpr std::array<const char*, kMats> kMaterials = {
    "Light oil", "Heavy oil, batch 7", "Grease", "Paraffin wax", "Bitumen"};
inline constexpr std::array<const char*, kLabs> kLabNames = {
    "The Alpha Lab", "beta lab",      "Central Lab",   "Delta Lab",
    "THE Echo Works", "Foxtrot",      "Golf Research", "Hotel Analytics"};
inline constexpr const char* kCoordinator = "J. Smith, 12 Main St., Springfield";

// The results as typed, [lab][material][replicate]; "999999" marks the cell missing.
extern const char* const kTyped[kLabs][kMats][kReps];

// Statistics of one material in the units of the typed results, and the flags against the
// critical values (2 at least the critical value, 1 at least 87 % of it, 0 below).
struct MaterialFigures {
  int exponent = 0;  // E: the largest result / 10^E lies in [10, 100)
  int labs = 0;      // laboratories with data
  double mean = 0, sx = 0, sMin = 0, sR = 0;
  std::array<bool, kLabs> present{};
  std::array<double, kLabs> cellMean{}, cellSD{}, cellDev{};  // entered units
  std::array<int, kLabs> h{}, k{};                            // 100h, 100k
  std::array<int, kLabs> hFlag{}, kFlag{};
  int hCritical = 0, kCritical = 0;  // x 100, for this material's laboratory count
};

MaterialFigures figures(int material);  // material 0..4

// The value of a typed result.
double value(const char* typed);

}  // namespace ils::reference
