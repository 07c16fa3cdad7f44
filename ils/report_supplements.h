// The typeset report's sections beside the classical figures, from the same evaluation: the
// 95 % intervals of s_r and s_R (in the precision summary), the robust figures (--robust),
// HorRat (--unit, or why there is none), ISO 5725-2's relationships of s_r and s_R with the
// level, and a Youden plot of each pair of neighbouring materials.
#pragma once

#include "ils/supplement_options.h"
#include "precision/evaluation.h"
#include "render/typeset.h"

namespace ils::cli {

extern const char* const kRobustSection;     // "Robust figures (ISO 5725-5)"
extern const char* const kHorRatSection;     // "HorRat"
extern const char* const kRelationsSection;  // "Precision and level (ISO 5725-2)"
extern const char* const kYoudenSection;     // "Youden plots"

// The intervals' table, under the precision summary.
void addIntervals(TypesetDocument& doc, const precision::Evaluation& e);
// The robust section (only with s.robust) and the HorRat section.
void addRobustAndHorRat(TypesetDocument& doc, const precision::Evaluation& e,
                        const Supplements& s);
void addRelationships(TypesetDocument& doc, const precision::Evaluation& e);
// A page for each pair of neighbouring materials with three laboratories in both; no section
// when there is none.
void addYoudenPlots(TypesetDocument& doc, const precision::Evaluation& e);
// Whether the evaluation has such a pair (the section is then in the contents).
bool hasYoudenPlots(const precision::Evaluation& e);

}  // namespace ils::cli
