// The commands that evaluate (stats, outliers, export, eval) on the reference study, whose
// figures tests/reference_study.h works out on its own: the same double in every output, the
// critical set and every exclusion said in each, text within 80 columns, CSV and JSON numbers
// that read back to the same double.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "ils/test_study.h"
#include "tests/reference_study.h"

namespace ils::cli {
namespace {

namespace ref = ils::reference;

std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from < s.size()) {
    const size_t nl = s.find('\n', from);
    out.push_back(s.substr(from, nl - from));
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  return out;
}

// The fields of a CSV line (quoted fields hold no quotes here).
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) out.emplace_back();
    else out.back() += c;
  }
  return out;
}

// The CSV as rows keyed by column name.
struct Csv {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::string at(size_t row, const std::string& column) const {
    for (size_t i = 0; i < header.size(); ++i)
      if (header[i] == column) return rows[row][i];
    ADD_FAILURE() << "no column " << column;
    return "";
  }
};

Csv csvOf(const std::string& text) {
  Csv c;
  const std::vector<std::string> all = lines(text);
  c.header = fields(all.at(0));
  for (size_t i = 1; i < all.size(); ++i) c.rows.push_back(fields(all[i]));
  return c;
}

// The text of a JSON number after `key` at or past `from`.
std::string jsonNumber(const std::string& json, const std::string& key, size_t from = 0) {
  const size_t at = json.find("\"" + key + "\":", from);
  if (at == std::string::npos) return "";
  const size_t start = at + key.size() + 3;
  return json.substr(start, json.find_first_of(",}]", start) - start);
}

bool roundTrips(const std::string& text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr) == text;
}

size_t columnsOf(const std::string& line) {
  size_t w = 0;
  for (unsigned char c : line) w += (c & 0xC0) != 0x80;
  return w;
}

TEST(IlsEvaluation, StatsGiveTheReferenceFiguresInDouble) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  const IlsRun r = runArgs(files, {"stats", "STUDY1", "--format", "csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Csv c = csvOf(r.out);
  ASSERT_EQ(c.rows.size(), static_cast<size_t>(ref::kMats * ref::kLabs));
  for (int m = 0; m < ref::kMats; ++m) {
    const ref::MaterialFigures f = ref::figures(m);
    for (int l = 0; l < ref::kLabs; ++l) {
      const size_t row = static_cast<size_t>(m * ref::kLabs + l);
      SCOPED_TRACE(row);
      EXPECT_EQ(c.at(row, "material"), ref::kMaterials[m]);
      EXPECT_EQ(c.at(row, "laboratory"), ref::kLabNames[l]);
      EXPECT_EQ(std::stoi(c.at(row, "p")), f.labs);
      EXPECT_NEAR(std::stod(c.at(row, "mean")), f.mean, 1e-12 * f.mean);
      EXPECT_NEAR(std::stod(c.at(row, "s_r")), f.sMin, 1e-12 * f.mean);
      EXPECT_NEAR(std::stod(c.at(row, "s_R")), f.sR, 1e-12 * f.mean);
      EXPECT_NEAR(std::stod(c.at(row, "R")), 2.8 * f.sR, 1e-12 * f.mean);
      if (!f.present[l]) {
        EXPECT_EQ(c.at(row, "n"), "0");
        EXPECT_EQ(c.at(row, "cell_mean"), "");
        EXPECT_EQ(c.at(row, "h"), "");
        continue;
      }
      EXPECT_NEAR(std::stod(c.at(row, "cell_mean")), f.cellMean[l], 1e-12 * f.mean);
      EXPECT_NEAR(std::stod(c.at(row, "cell_d")), f.cellDev[l], 1e-12 * f.mean);
      EXPECT_NEAR(std::stod(c.at(row, "h")), f.h[l] / 100.0, 0.005 + 1e-9);
      EXPECT_NEAR(std::stod(c.at(row, "k")), f.k[l] / 100.0, 0.005 + 1e-9);
      for (const char* col : {"cell_mean", "cell_s", "h", "k", "mean", "s_r", "s_R"}) {
        EXPECT_TRUE(roundTrips(c.at(row, col))) << col << " " << c.at(row, col);
      }
    }
  }
  EXPECT_EQ(r.out.find('\r'), std::string::npos);  // one line end: LF
}

TEST(IlsEvaluation, EveryCommandGivesTheSameDigits) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  const IlsRun stats = runArgs(files, {"stats", "STUDY1", "--format", "json"});
  const IlsRun outliers = runArgs(files, {"outliers", "STUDY1", "--format", "json"});
  const IlsRun summary = runArgs(files, {"export", "STUDY1", "--what", "summary"});
  const IlsRun cells = runArgs(files, {"export", "STUDY1", "--what", "cells"});
  const IlsRun statsCsv = runArgs(files, {"stats", "STUDY1", "--format", "csv"});
  for (const IlsRun* r : {&stats, &outliers, &summary, &cells, &statsCsv})
    ASSERT_EQ(r->status, 0) << r->err;
  EXPECT_EQ(stats.out, outliers.out);
  const Csv s = csvOf(summary.out), c = csvOf(cells.out), sc = csvOf(statsCsv.out);
  size_t from = 0;
  for (int m = 0; m < ref::kMats; ++m) {
    from = stats.out.find("\"material\":", from + 1);
    for (const char* key : {"mean", "s_r", "s_L", "s_R", "r", "R", "RSD_r", "RSD_R"}) {
      const std::string json = jsonNumber(stats.out, key, from);
      EXPECT_EQ(s.at(static_cast<size_t>(m), key), json == "null" ? "" : json) << key;
      EXPECT_EQ(sc.at(static_cast<size_t>(m * ref::kLabs), key), json == "null" ? "" : json);
    }
    for (int l = 0; l < ref::kLabs; ++l) {
      const size_t row = static_cast<size_t>(m * ref::kLabs + l);
      for (const char* key : {"cell_mean", "cell_s", "h", "k", "h_flag", "k_flag"})
        EXPECT_EQ(c.at(row, key), sc.at(row, key)) << key;
    }
  }
}

TEST(IlsEvaluation, EveryOutputSaysTheCriticalSetAndListsTheExclusions) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  files.put("panel.csv", "laboratory,material,replicate,reason\nbeta lab,Grease,,sample spilt\n");
  const std::vector<std::string> exclusions = {"--exclude", "Central Lab=contaminated",
                                               "--exclusions", "panel.csv"};
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.end(), exclusions.begin(), exclusions.end());
    const IlsRun r = runArgs(files, args);
    EXPECT_EQ(r.status, 0) << joined(args) << ": " << r.err;
    return r.out;
  };
  const std::string text = run({"stats", "STUDY1"});
  EXPECT_NE(text.find("[1] laboratory 'Central Lab': contaminated"), std::string::npos) << text;
  EXPECT_NE(text.find("[2] laboratory 'beta lab', material 'Grease': sample spilt"),
            std::string::npos);
  EXPECT_NE(text.find("Critical values: programs"), std::string::npos);
  const std::string screening = run({"outliers", "STUDY1", "--critical", "iso"});
  EXPECT_NE(screening.find("[1] laboratory 'Central Lab': contaminated"), std::string::npos);
  EXPECT_NE(screening.find("Critical values: iso"), std::string::npos);
  const std::string json = run({"stats", "STUDY1", "--format", "json"});
  EXPECT_NE(json.find("\"exclusions\":[{\"number\":1,\"laboratory\":\"Central Lab\","
                      "\"material\":null,\"replicate\":null,\"reason\":\"contaminated\"},"
                      "{\"number\":2,\"laboratory\":\"beta lab\",\"material\":\"Grease\","
                      "\"replicate\":null,\"reason\":\"sample spilt\"}]"),
            std::string::npos)
      << json.substr(0, 600);
  EXPECT_NE(json.find("\"critical\":{\"set\":\"programs\""), std::string::npos);
  const Csv summary = csvOf(run({"export", "STUDY1", "--what", "summary"}));
  EXPECT_EQ(summary.at(2, "material"), "Grease");
  EXPECT_EQ(summary.at(2, "material_exclusions"),
            "[1] laboratory 'Central Lab': contaminated; [2] laboratory 'beta lab', material "
            "'Grease': sample spilt");
  EXPECT_EQ(summary.at(0, "material_exclusions"), "[1] laboratory 'Central Lab': contaminated");
  EXPECT_EQ(std::stoi(summary.at(2, "p")), ref::figures(2).labs - 2);
  const Csv cells = csvOf(run({"stats", "STUDY1", "--format", "csv"}));
  EXPECT_EQ(cells.at(2, "laboratory"), "Central Lab");
  EXPECT_EQ(cells.at(2, "excluded"), "true");
  EXPECT_EQ(cells.at(2, "h"), "");
  EXPECT_EQ(cells.at(2, "cell_exclusions"), "[1] laboratory 'Central Lab': contaminated");
  const std::string csvScreening = run({"outliers", "STUDY1", "--format", "csv"});
  EXPECT_NE(csvScreening.find("[1] laboratory 'Central Lab': contaminated"), std::string::npos);
}

TEST(IlsEvaluation, TextFitsEightyColumnsWithoutTheProgramsMarkers) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  for (const char* command : {"stats", "outliers"}) {
    const IlsRun r = runArgs(files, {command, "STUDY1", "--exclude", "Foxtrot/Bitumen/2=typo"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& line : lines(r.out)) {
      EXPECT_LE(columnsOf(line), 80u) << line;
      EXPECT_EQ(line.find("9999"), std::string::npos) << line;
      for (size_t at = line.find('%'); at != std::string::npos; at = line.find('%', at + 1))
        EXPECT_TRUE(at > 0 && line[at - 1] == ' ') << "a % that is not a unit: " << line;
    }
    EXPECT_NE(r.out.find("replicate 2: "), std::string::npos) << r.out;
  }
}

TEST(IlsEvaluation, RefusalsNameWhatIsWrong) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  expectRefusals(files, {
      {{"stats", "STUDY1", "--exclude", "Nobody=late"}, 2,
       "ils: exclusion Nobody: no laboratory 'Nobody' in STUDY1.DTA\n"},
      {{"outliers", "STUDY1", "--exclude", "Foxtrot/Tar=late"}, 2,
       "ils: exclusion Foxtrot/Tar: no material 'Tar' in STUDY1.DTA\n"},
      {{"export", "STUDY1", "--what", "cells", "--exclude", "Foxtrot/Grease/9=late"}, 2,
       "ils: exclusion Foxtrot/Grease/9: no replicate '9' in STUDY1.DTA\n"},
      {{"stats", "STUDY1", "--exclude", "Foxtrot"}, 2,
       "ils: --exclude Foxtrot: LAB[/MATERIAL[/REPLICATE]]=REASON expected\n"},
      {{"stats", "STUDY1", "--exclusions", "none.csv"}, 2, "ils: none.csv: cannot be read\n"},
      {{"stats", "STUDY1", "--store", "--exclude", "Foxtrot=late"}, 2,
       "ils: --store writes the Calculate Menu's statistics of every result; exclusions do not "
       "apply to it (run ils stats with the exclusions but without --store)\n"},
  });
  expectBadUsage(files, {{"stats", "STUDY1", "--critical", "nist"}});
}

TEST(IlsEvaluation, EvalFitsTheModelsToTheEvaluationAndStoresTheData) {
  MemFileSystem files;
  putReferenceStudy(files, "STUDY1");
  const IlsRun r = runArgs(files, {"eval", "STUDY1", "--format", "json", "--store", "wax.dtm"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::optional<std::string> dtm = files.read("WAX.DTM");
  ASSERT_TRUE(dtm.has_value());
  EXPECT_EQ(dtm->rfind("\"Round robin on petroleum waxes 2024\",-1,5\r\n1,", 0), 0u) << *dtm;
  EXPECT_NE(r.out.find("\"material_count\":5"), std::string::npos);
  const ref::MaterialFigures a = ref::figures(0);
  EXPECT_NEAR(std::stod(jsonNumber(r.out, "s_R", r.out.find("\"mean\":"))), a.sR, 1e-12 * a.mean);
  expectRefusals(files, {
      {{"eval", "STUDY1", "--store", "WAX.DTM"}, 1,
       "ils: WAX.DTM already exists; give --force to replace it\n"},
      {{"eval", "STUDY1", "--store", "wax.txt"}, 2,
       "ils: --store wax.txt: EVAL data are stored as FILE.DTM\n"},
  });
  EXPECT_EQ(runArgs(files, {"eval", "STUDY1", "--store", "WAX", "--force"}).status, 0);
  // With exclusions: each said after the printout and in the JSON, with the source.
  const IlsRun text = runArgs(files, {"eval", "STUDY1", "--exclude", "Foxtrot=late",
                                      "--exclude", "beta lab/Grease=spilt"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("evaluated from STUDY1.DTA; exclusions:\n  [1] laboratory 'Foxtrot': "
                          "late\n  [2] laboratory 'beta lab', material 'Grease': spilt\n"),
            std::string::npos)
      << text.out;
  const IlsRun json = runArgs(files, {"eval", "STUDY1", "--format", "json", "--exclude",
                                      "Foxtrot=late"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find(",\"source\":\"STUDY1.DTA\",\"exclusions\":[{\"number\":1,"
                          "\"laboratory\":\"Foxtrot\",\"material\":null,\"replicate\":null,"
                          "\"reason\":\"late\"}]}\n"),
            std::string::npos)
      << json.out.substr(json.out.size() - 300);
}

TEST(IlsEvaluation, TablesOfSeveralAnalytesAndWithDuplicates) {
  MemFileSystem files;
  std::string csv = "lab,material,replicate,analyte,value\n";
  for (int l = 1; l <= 4; ++l)
    for (int k = 1; k <= 2; ++k)
      for (const char* a : {"Cu", "Zn"})
        csv += "L" + std::to_string(l) + ",A," + std::to_string(k) + "," + a + "," +
               std::to_string(10 * l + k + (a[0] == 'Z' ? 100 : 0)) + "\n";
  files.put("two.csv", csv);
  const IlsRun text = runArgs(files, {"stats", "two.csv"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Analyte: Cu"), std::string::npos);
  EXPECT_NE(text.out.find("Analyte: Zn"), std::string::npos);
  const Csv c = csvOf(runArgs(files, {"stats", "two.csv", "--format", "csv"}).out);
  ASSERT_EQ(c.rows.size(), 8u);
  EXPECT_EQ(c.header[0], "analyte");
  EXPECT_EQ(c.at(0, "analyte"), "Cu");
  EXPECT_EQ(c.at(4, "analyte"), "Zn");
  EXPECT_EQ(std::stod(c.at(4, "mean")) - std::stod(c.at(0, "mean")), 100);
  const std::string json = runArgs(files, {"stats", "two.csv", "--format", "json"}).out;
  EXPECT_EQ(json.rfind("{\"analytes\":[{\"title\":", 0), 0u) << json.substr(0, 100);
  EXPECT_NE(json.find("\"analyte\":\"Zn\""), std::string::npos);

  // Duplicates 1 and 2 of each replicate: a Plan B table. s_r from the duplicates' differences
  // (all 2 here): sqrt(sum d^2 / (2 pairs)) = sqrt(2).
  std::string dups = "lab,material,replicate,duplicate,value\n";
  for (int l = 1; l <= 3; ++l)
    for (int k = 1; k <= 2; ++k)
      for (int d = 1; d <= 2; ++d)
        dups += "L" + std::to_string(l) + ",A," + std::to_string(k) + "," + std::to_string(d) +
                "," + std::to_string(10 * l + 3 * k + 2 * d) + "\n";
  files.put("dups.csv", dups);
  const IlsRun planB = runArgs(files, {"stats", "dups.csv", "--format", "json"});
  ASSERT_EQ(planB.status, 0) << planB.err;
  EXPECT_NE(planB.out.find("\"duplicates\":\"plan-b\""), std::string::npos);
  EXPECT_NEAR(std::stod(jsonNumber(planB.out, "s_r")), std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(std::stod(jsonNumber(planB.out, "s_duplicates")), std::sqrt(2.0), 1e-12);
}

// After a Grubbs outlier at one end the other end is tested without it, and the double test
// is not applied: each output shows both.
TEST(IlsEvaluation, TheScreeningShowsEveryTestItMade) {
  MemFileSystem files;
  std::string csv = "lab,material,value\n";
  const double means[] = {10.0, 10.2, 9.9, 10.1, 10.0, 10.1, 14.0};
  for (int l = 0; l < 7; ++l)
    for (double d : {-0.05, 0.05})
      csv += "L" + std::to_string(l + 1) + ",A," + std::to_string(means[l] + d) + "\n";
  files.put("one.csv", csv);
  const IlsRun text = runArgs(files, {"outliers", "one.csv"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Grubbs, highest"), std::string::npos);
  EXPECT_NE(text.out.find("outlier   L7"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Grubbs, lowest, again"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("tested without the outlier 'L7'"), std::string::npos);
  EXPECT_NE(text.out.find("  Grubbs, two highest   Grubbs' double test not applied: the single"),
            std::string::npos)
      << text.out;
  const std::string csvOut = runArgs(files, {"outliers", "one.csv", "--format", "csv"}).out;
  EXPECT_NE(csvOut.find("\nA,grubbs_lowest_without,L3,"), std::string::npos) << csvOut;
  const std::string json = runArgs(files, {"outliers", "one.csv", "--format", "json"}).out;
  EXPECT_NE(json.find("\"grubbs_lowest_without\":{\"evaluated\":true,"), std::string::npos);
}

}  // namespace
}  // namespace ils::cli
