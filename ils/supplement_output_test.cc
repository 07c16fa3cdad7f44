#include "ils/supplement_output.h"

#include <gtest/gtest.h>

#include "precision/supplement.h"
#include "precision/test_tables.h"

namespace ils::cli {
namespace {

// Two materials (mg/kg), six laboratories of three results; L6 far off in material A.
precision::ResultTable study() {
  return precision::testing::tableOf(
      {{{10.1, 10.3, 10.2}, {10.4, 10.2, 10.5}, {9.9, 10.0, 10.1}, {10.2, 10.2, 10.4},
        {10.0, 10.3, 10.1}, {12.9, 13.1, 13.0}},
       {{0.203, 0.201, 0.206}, {0.205, 0.209, 0.204}, {0.198, 0.202, 0.200},
        {0.204, 0.201, 0.203}, {0.202, 0.206, 0.205}, {0.207, 0.203, 0.205}}});
}

void expectWithin80(const std::string& t) {
  for (size_t b = 0, e; (e = t.find('\n', b)) != std::string::npos; b = e + 1) {
    EXPECT_LE(e - b, 80u) << t.substr(b, e - b);
  }
}

TEST(SupplementOutput, TextWithAndWithoutTheOptions) {
  precision::ResultTable t = study();
  auto e = precision::evaluate(t, {});
  ASSERT_TRUE(e.ok()) << e.message();
  const std::string plain = supplementText(*e, {});
  expectWithin80(plain);
  EXPECT_NE(plain.find("95 % confidence intervals"), std::string::npos);
  EXPECT_NE(plain.find(kNoUnitNote), std::string::npos);
  EXPECT_EQ(plain.find("Robust"), std::string::npos);

  auto s = resolveSupplements({true, "mg/kg"});
  ASSERT_TRUE(s.ok());
  const std::string all = supplementText(*e, *s);
  expectWithin80(all);
  EXPECT_NE(all.find("Robust figures (ISO 5725-5"), std::string::npos) << all;
  EXPECT_NE(all.find("HorRat (results in mg/kg"), std::string::npos);
  EXPECT_EQ(all.find(kNoUnitNote), std::string::npos);
  // Material A at 10.6 mg/kg (1.06e-5): PRSD(R) 11.2 %; its RSD(R) with L6 is far below
  // twice that, material B's tiny RSD(R) far below half of its PRSD(R).
  const precision::HorRat hb = precision::horratOf(e->materials[1], 1e-6);
  ASSERT_TRUE(hb.flagged);
  EXPECT_NE(all.find("outside 0.5 to 2"), std::string::npos);

  EXPECT_FALSE(resolveSupplements({false, "furlongs"}).ok());
  EXPECT_EQ(resolveSupplements({false, "furlongs"}).status().kind(), StatusKind::kBadUsage);
}

TEST(SupplementOutput, CsvFieldsMatchTheirColumnsAndJsonNamesThem) {
  precision::ResultTable t = study();
  auto e = precision::evaluate(t, {});
  ASSERT_TRUE(e.ok());
  for (bool robust : {false, true}) {
    for (const char* unit : {"", "ug/g"}) {
      auto s = resolveSupplements({robust, unit});
      ASSERT_TRUE(s.ok());
      std::vector<std::string> header;
      supplementColumns(header, *s);
      std::vector<XlsxCell> row;
      supplementFields(row, e->materials[0], *s);
      EXPECT_EQ(header.size(), row.size()) << robust << unit;
      const std::string j = "{\"x\":1" + supplementJson(e->materials[0], *s) + "}";
      EXPECT_NE(j.find("\"intervals\":{\"level\":0.95,\"s_r\":["), std::string::npos) << j;
      EXPECT_EQ(j.find("\"robust\":{\"evaluated\":true") != std::string::npos, robust) << j;
      EXPECT_EQ(j.find("\"horrat\":null") != std::string::npos, *unit == 0) << j;
    }
  }
  // The interval columns hold the intervals.
  auto s = resolveSupplements({false, ""});
  std::vector<XlsxCell> row;
  supplementFields(row, e->materials[1], *s);
  const precision::Interval sr = precision::srIntervalOf(e->materials[1]);
  EXPECT_EQ(std::get<double>(row[0]), sr.lower);
  EXPECT_EQ(std::get<double>(row[1]), sr.upper);
}

}  // namespace
}  // namespace ils::cli
