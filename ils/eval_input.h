// The EVAL data `ils eval` fits the precision models to: transferred from a study's .ADM and
// .STA files as ILSEVAL transfers them, or read from an EVAL data file (.DTM); then sorted by
// ascending mean and fitted with the constant, relative and general models, as ILSEVAL's
// Calculation Menu does once the data are displayed.
#pragma once

#include <string>

#include "common/platform/files.h"
#include "common/platform/result.h"
#include "eval/eval_data.h"
#include "precision/evaluation.h"

namespace ils::cli {

// STUDY (a base name or a path without extension; ".ADM" or ".STA" given is accepted too) or
// FILE.DTM (by extension, case ignored), found without regard to case. Refused with a message
// naming the file: a missing file, one that does not read, fewer than three materials, and a
// study whose statistics file holds no statistics (all zero: never calculated) or none for a
// material (no laboratory with data).
Status loadEvalInput(FileSystem& files, const std::string& arg, EvalData& d);

// Sorts the materials by ascending mean, then calculates the three models: the constant model
// with its regression tests, the relative model, and the general model for the
// reproducibility SD, the reproducibility index and (with minimum SDs) the minimum SD.
void calculateAllModels(EvalData& d);

// EVAL data from an evaluation (precision/evaluation.h): every material in the table's order
// with its mean, s(R) and s(r) as the minimum SD, entry numbers 1..n, the table's title (in
// code page 437, a character it cannot hold as "?"). Refused, naming the material, when one
// has no mean, s(R) or s(r), and with fewer than three materials.
Result<EvalData> evalDataOf(const precision::Evaluation& e);

// The file `ils eval --store NAME` writes, by ILSEVAL's rule for the files it stores: the
// name's last component upper-cased, with the extension .DTM (given or added). Bad usage for
// another extension or an empty name.
Result<std::string> evalStoreName(const std::string& name);

}  // namespace ils::cli
