#include "ils/stats_output.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ils/study_input.h"
#include "ils/test_study.h"

namespace ils::cli {
namespace {

// Names from the study files are in code page 437; the CSV gives them as UTF-8, as export does.
TEST(StatsCsv, StudyFileTextsAreUtf8) {
  Study s = coopStudy();
  s.labName(1) = "M\x81ller";  // u with diaeresis in code page 437
  s.matDescription(1) = "\x94l";  // o with diaeresis
  calculateAllMaterials(s);
  std::ostringstream out;
  writeStatsCsv(out, s);
  EXPECT_NE(out.str().find(",M\xC3\xBCller,"), std::string::npos) << out.str().substr(0, 400);
  EXPECT_NE(out.str().find(",\xC3\xB6l,"), std::string::npos) << out.str().substr(0, 400);
  EXPECT_EQ(out.str().find('\x81'), std::string::npos);
}

}  // namespace
}  // namespace ils::cli
