// The outlier screening of one material in ISO 5725-2's order: Cochran's test on the cell
// variances, repeated without the highest as long as it is an outlier (8.3.4.6); Grubbs'
// single test on the cell means, and where it finds an outlier the other end tested without
// it, else Grubbs' double test (8.3.5.3). Verdicts at 5 % (straggler) and 1 % (outlier).
#pragma once

#include <string>
#include <vector>

#include "precision/evaluation.h"

namespace ils::precision {

// Screens the retained cells of `m` (cells filled, replicatesUsed set). `labs` are the table's
// laboratory codes, for the notes.
//
// Cochran: C = the largest cell variance over their sum, over the cells with two results or
// more; n is the count most of them have (the smaller on a tie), as ISO 5725-2 asks. When
// counts differ the test is approximate and the note says so; it is refused with fewer than
// two such cells or when every variance is zero. Cells of one result take no part (the note
// names them). Grubbs: p >= 3 for the single test, 4 <= p <= 500 for the double (its critical
// values are costly to compute beyond), cell means not all equal; the test of the other end
// after an outlier needs 3 means without it.
Screening screenMaterial(const MaterialEvaluation& m, const std::vector<std::string>& labs);

// The laboratories a test of `s` found outlying at 1 % (Cochran with its repeats, Grubbs'
// single tests, the pairs of the double test), each once, in the order of the tests, with the
// test that found each. The screening runs on the retained cells, so all are among them.
struct OutlyingLaboratory {
  uint32_t laboratory = 0;
  std::string test;  // "Cochran", "Grubbs", "double Grubbs"
};
std::vector<OutlyingLaboratory> outlyingLaboratories(const Screening& s);

// For the outputs: where outliers remain among the retained results, a sentence naming them
// and saying that ISO 5725-2 8.3.3.1 c) would discard them; "" where there are none.
std::string outliersKeptNote(const Screening& s, const std::vector<std::string>& labs);

}  // namespace ils::precision
