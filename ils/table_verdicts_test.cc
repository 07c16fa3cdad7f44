// One table of awkward inputs through every command that reads a table (import, stats,
// outliers, eval, report, plot): each input is
// accepted by all of them or refused by all of them with the same message, since they all
// read it with the one table reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ils/tabular/xlsx_writer.h"
#include "ils/test_study.h"

namespace ils::cli {
namespace {

// Three materials, four laboratories, two replicates: enough for every command to evaluate.
std::string baseRows() {
  std::string rows;
  const char* mats[] = {"A", "B", "C"};
  for (int m = 0; m < 3; ++m) {
    for (int l = 1; l <= 4; ++l) {
      for (int k = 1; k <= 2; ++k) {
        rows += "L" + std::to_string(l) + "," + mats[m] + "," + std::to_string(k) + "," +
                std::to_string(10 * (m + 1) + l) + "." + std::to_string(k + l) + "\n";
      }
    }
  }
  return rows;
}

std::string utf16le(const std::string& ascii) {
  std::string out("\xFF\xFE", 2);
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

const std::vector<std::vector<std::string>> kCommands = {
    {"import", "--force"}, {"stats"}, {"stats", "--format", "csv"}, {"outliers"}, {"eval"},
    {"report", "-o", "t.pdf", "--force"}, {"plot", "--chart", "h", "-o", "t.png", "--force"}};

TEST(TableVerdicts, AcceptedByEveryCommand) {
  const std::string header = "lab,material,rep,value\n";
  const std::string rows = baseRows();
  const struct {
    const char* what;
    std::string csv;
  } cases[] = {
      {"NA", header + "L1,A,1,NA\n" + rows.substr(rows.find('\n') + 1)},
      {"empty value", header + "L1,A,1,\n" + rows.substr(rows.find('\n') + 1)},
      {"999999", header + "L1,A,1,999999\n" + rows.substr(rows.find('\n') + 1)},
      {"#N/A", header + "L1,A,1,#N/A\n" + rows.substr(rows.find('\n') + 1)},
      {"short row", header + "L1,A,1\n" + rows.substr(rows.find('\n') + 1)},
      {"blank rows", header + "\n" + rows + ",,,\n\n"},
      {"usual names", "Lab ID,Sample,Run,Result\n" + rows},
      {"unit column", "lab,material,rep,value,unit\n" + rows},
      {"title row", "Lead in soil, round 3\n" + header + rows},
      {"semicolons", [&] {
         std::string t = header + rows;
         for (char& c : t) c = c == ',' ? ';' : c == '.' ? ',' : c;
         return t;
       }()},
      {"UTF-16", utf16le(header + rows)},
      {"labels a/b", [&] {
         std::string t = header + rows;
         for (size_t at = 0; (at = t.find(",1,", at)) != std::string::npos;) t.replace(at, 3, ",a,");
         for (size_t at = 0; (at = t.find(",2,", at)) != std::string::npos;) t.replace(at, 3, ",b,");
         return t;
       }()},
  };
  for (const auto& c : cases) {
    for (const std::vector<std::string>& command : kCommands) {
      MemFileSystem files;
      files.put("t.csv", c.csv);
      std::vector<std::string> args = {command[0], "t.csv"};
      args.insert(args.end(), command.begin() + 1, command.end());
      const IlsRun r = runArgs(files, args);
      EXPECT_EQ(r.status, 0) << c.what << ": " << command[0] << ": " << r.err;
    }
  }
}

// The wide shapes and a workbook with a title above its table, each with the options it needs.
TEST(TableVerdicts, WideTablesAndWorkbooksByEveryCommand) {
  std::string byMaterial = "Lab,Replicate,Cd,Cu,Pb,unit\n";
  std::string byReplicate = "Lab ID,Level,R1,R2\n";
  XlsxSheet sheet{"Data", {"Lead, copper and cadmium in soil: round 3"}, {{}}};
  sheet.rows.push_back({std::string("Lab"), std::string("Rep"), std::string("Cd"),
                        std::string("Cu"), std::string("Pb")});
  for (int l = 1; l <= 4; ++l) {
    for (int k = 1; k <= 2; ++k) {
      const double v = l + 0.1 * k;
      byMaterial += "L" + std::to_string(l) + "," + std::to_string(k) + "," +
                    std::to_string(v) + "," + std::to_string(10 + v) + "," +
                    std::to_string(20 + v) + ",mg/kg\n";
      sheet.rows.push_back({"L" + std::to_string(l), double(k), v, 10 + v, 20 + v});
    }
    for (const char* m : {"A", "B", "C"}) {
      byReplicate += "L" + std::to_string(l) + "," + m + "," + std::to_string(l + 0.5) + "," +
                     std::to_string(l + 0.75) + "\n";
    }
  }
  const std::string xlsxPath = ::testing::TempDir() + "table_verdicts.xlsx";
  ASSERT_TRUE(writeXlsx(xlsxPath, {sheet}).ok());
  std::ifstream in(xlsxPath, std::ios::binary);
  const std::string workbook((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(xlsxPath);
  const struct {
    const char* file;
    std::string bytes;
    std::vector<std::string> options;
  } cases[] = {
      {"t.csv", byMaterial, {"--wide", "material"}},
      {"t.csv", byReplicate, {"--wide", "replicate"}},
      {"t.xlsx", workbook, {"--wide", "material"}},
  };
  for (const auto& c : cases) {
    for (const std::vector<std::string>& command : kCommands) {
      MemFileSystem files;
      files.put(c.file, c.bytes);
      std::vector<std::string> args = {command[0], c.file};
      args.insert(args.end(), command.begin() + 1, command.end());
      args.insert(args.end(), c.options.begin(), c.options.end());
      const IlsRun r = runArgs(files, args);
      EXPECT_EQ(r.status, 0) << c.file << " " << c.options[1] << ": " << command[0] << ": "
                             << r.err;
    }
    // Read as a long table, each is refused alike, the message saying how it looks.
    std::string first;
    for (const std::vector<std::string>& command : kCommands) {
      MemFileSystem files;
      files.put(c.file, c.bytes);
      std::vector<std::string> args = {command[0], c.file};
      args.insert(args.end(), command.begin() + 1, command.end());
      const IlsRun r = runArgs(files, args);
      EXPECT_EQ(r.status, 1) << command[0];
      EXPECT_NE(r.err.find("give --wide " + c.options[1]), std::string::npos) << r.err;
      if (first.empty()) first = r.err;
      EXPECT_EQ(r.err, first) << command[0];
    }
  }
}

TEST(TableVerdicts, RefusedByEveryCommandAlike) {
  const std::string header = "lab,material,rep,value\n";
  const std::string rows = baseRows();
  const struct {
    std::string csv;
    std::string message;
  } cases[] = {
      {header + rows + "L5,A,1,abc\n", "t.csv:26: value \"abc\" is not a number"},
      {header + rows + "L5,A,1,12,5\n",
       "t.csv:26: a value in a column without a header (a decimal comma? give --delimiter ';' "
       "or quote the value)"},
      {header + rows + "L5,A,1,1,x\n",
       "t.csv:26: a value in a column without a header (a decimal comma? give --delimiter ';' "
       "or quote the value)"},
      {header + rows + "L\x1b]0;x\x07,A,1,1\n",
       "t.csv:26: laboratory \"L\\x1b]0;x\\x07\" holds a control character"},
      {header + rows + "M\xFCller,A,1,1\n",
       "t.csv:26: laboratory \"M\\xfcller\" is not UTF-8 text (save the table as UTF-8)"},
      {header + rows + ",A,1,1\n", "t.csv:26: no laboratory"},
      {header + rows + "L1,A,1,7\n",
       "t.csv:26: a second result for laboratory \"L1\", material \"A\", replicate \"1\" (the "
       "first at t.csv:2)"},
      {header + rows + "L5,A,1,<0.5\n",
       "t.csv:26: value \"<0.5\" is censored: \"<\" marks a result below the limit that follows "
       "(left-censored); the evaluation takes measured values only (give --censored missing "
       "to leave such values out)"},
      {"lab,material,duplicate,value\nL1,A,3,1\n", "t.csv:2: duplicate \"3\" is not 1 or 2"},
      {"lab,material,R1,R2\nL1,A,1,2\n",
       "t.csv:1: no column for the value (name it with --value); the header has \"lab\", "
       "\"material\", \"R1\", \"R2\"; the header looks like one column per replicate: give "
       "--wide replicate"},
  };
  for (const auto& c : cases) {
    for (const std::vector<std::string>& command : kCommands) {
      MemFileSystem files;
      files.put("t.csv", c.csv);
      std::vector<std::string> args = {command[0], "t.csv"};
      args.insert(args.end(), command.begin() + 1, command.end());
      const IlsRun r = runArgs(files, args);
      EXPECT_EQ(r.status, 1) << command[0] << ": " << c.message;
      EXPECT_EQ(r.err, "ils: " + c.message + "\n") << command[0];
      EXPECT_EQ(r.out, "") << command[0];
    }
  }
}

}  // namespace
}  // namespace ils::cli
