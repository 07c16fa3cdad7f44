#include "ils/tabular/csv_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace ils {
namespace {

struct Read {
  std::vector<std::vector<std::string>> rows;
  std::vector<long> lines;
  std::string error;
  bool ok = false;
};

Read readAll(std::string_view bytes) {
  Read out;
  const Status read = readCsv(bytes, "results.csv", [&](const TableRow& row) {
    out.rows.emplace_back(row.fields.begin(), row.fields.end());
    out.lines.push_back(row.line);
    return true;
  });
  out.ok = read.ok();
  out.error = read.message();
  return out;
}

using Rows = std::vector<std::vector<std::string>>;

struct Case {
  const char* name;
  std::string input;
  Rows rows;
  std::vector<long> lines;
};

std::string manyFields() {
  std::string s = "abc";
  for (int i = 1; i < 100; ++i) s += ",abc";
  return s;
}

TEST(CsvReader, ReadsRfc4180Tables) {
  const Case cases[] = {
      {"plain LF", "lab,value\n1,12.5\n", {{"lab", "value"}, {"1", "12.5"}}, {1, 2}},
      {"CR LF", "lab,value\r\n1,12.5\r\n", {{"lab", "value"}, {"1", "12.5"}}, {1, 2}},
      {"lone CR", "a\rb\r", {{"a"}, {"b"}}, {1, 2}},
      {"no final line end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"byte-order mark", "\xEF\xBB\xBFlab,value\n1,2\n", {{"lab", "value"}, {"1", "2"}}, {1, 2}},
      {"empty fields", ",a,,\n", {{"", "a", "", ""}}, {1}},
      {"quoted comma", "\"Lab 1, Zurich\",3\n", {{"Lab 1, Zurich", "3"}}, {1}},
      {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"\n", {{"say \"hi\"", "\""}}, {1}},
      {"empty quoted", "\"\",x\n", {{"", "x"}}, {1}},
      {"newline in quotes", "\"two\nlines\",1\r\nnext,2\n", {{"two\nlines", "1"}, {"next", "2"}}, {1, 3}},
      {"CR LF in quotes", "h\n\"a\r\nb\"\nc\n", {{"h"}, {"a\r\nb"}, {"c"}}, {1, 2, 4}},
      {"blank lines skipped", "h\n\n\r\n1\n\n", {{"h"}, {"1"}}, {1, 4}},
      {"blanks kept", " a , b \n", {{" a ", " b "}}, {1}},
      {"quoted at end of file", "a,\"b\"", {{"a", "b"}}, {1}},
      {"comma at end of file", "a,", {{"a", ""}}, {1}},
      {"long fields", std::string(40, 'x') + "," + std::string(17, 'y') + "\n",
       {{std::string(40, 'x'), std::string(17, 'y')}}, {1}},
      {"fields across 64-byte blocks", manyFields(), {std::vector<std::string>(100, "abc")}, {1}},
      {"only a mark", "\xEF\xBB\xBF", {}, {}},
      {"nothing", "", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = readAll(c.input);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.rows, c.rows);
    EXPECT_EQ(r.lines, c.lines);
  }
}

TEST(CsvReader, RefusesMalformedFieldsNamingTheLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"h\n1,12\"5\n", "results.csv:2: a double quote inside a field that does not start with one"},
      {"h\n\"x\ny\",1\n2,ab\"\n", "results.csv:4: a double quote inside a field that does not start with one"},
      {"h\n1,\"open\n2,3\n", "results.csv:2: a quoted field is not closed by a double quote"},
      {"h\n\"12\"5,1\n", "results.csv:2: text after the closing double quote of a field"},
      {"\"a\"\"", "results.csv:1: a quoted field is not closed by a double quote"},
  };
  for (const auto& [input, message] : cases) {
    const Read r = readAll(input);
    EXPECT_FALSE(r.ok) << input;
    EXPECT_EQ(r.error, message);
  }
}

TEST(CsvReader, StopsWhenTheSinkSaysSo) {
  int seen = 0;
  const Status read = readCsv("a\nb\nc\n", "x.csv", [&](const TableRow&) { return ++seen < 2; });
  EXPECT_FALSE(read.ok());
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(read.message(), "");
}

// Fields with doubled quotes live in a scratch buffer; many of them in one row must all stay
// valid until the sink has seen the row.
TEST(CsvReader, KeepsEveryUnescapedFieldOfALongRow) {
  std::string line;
  Rows expected(1);
  for (int i = 0; i < 200; ++i) {
    line += (i ? "," : "") + std::string("\"v\"\"") + std::to_string(i) + "\"";
    expected[0].push_back("v\"" + std::to_string(i));
  }
  const Read r = readAll(line);
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.rows, expected);
}

TEST(CsvReader, ReadsAFileAndNamesOneItCannotOpen) {
  char path[] = "/tmp/ils_csv_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const std::string bytes = "lab,value\r\n\"L, 1\",1.5\r\n";
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  Rows rows;
  const Status read = readCsvFile(path, "results.csv", [&](const TableRow& row) {
    rows.emplace_back(row.fields.begin(), row.fields.end());
    return true;
  });
  EXPECT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(rows, (Rows{{"lab", "value"}, {"L, 1", "1.5"}}));
  std::remove(path);
  const Status missing = readCsvFile(path, "results.csv", [](const TableRow&) { return true; });
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.message(), "results.csv: no such file");
}

TEST(TablePlace, NamesLinesAndCells) {
  EXPECT_EQ(placeOf({"results.csv", ""}, 17, 3), "results.csv:17");
  EXPECT_EQ(placeOf({"results.xlsx", "Sheet1"}, 9, 3), "results.xlsx:Sheet1!D9");
  EXPECT_EQ(placeOf({"r.xlsx", "Lab's data"}, 2, 26), "r.xlsx:'Lab''s data'!AA2");
  EXPECT_EQ(placeOf({"r.xlsx", "S"}, 1), "r.xlsx:S!1:1");
  EXPECT_EQ(columnLetters(702), "ZZ");
  EXPECT_EQ(columnLetters(703), "AAA");
}

// A field longer than any name a study holds, or a row of too many fields, is refused where it
// is, without the rest being read.
TEST(CsvReader, FieldsAndRowsAreBounded) {
  const std::string longest(kMaxCsvFieldBytes, 'x');
  EXPECT_TRUE(readAll("lab,value\n" + longest + ",1\n").ok);
  EXPECT_TRUE(readAll("lab,value\n\"" + longest + "\",1\n").ok);
  for (const std::string& bad :
       {"lab,value\n1,2\n" + longest + "x,1\n", "lab,value\n1,2\n" + longest + "x",
        "lab,value\n1,2\n\"" + longest + "x\",1\n", "lab,value\n1,2\n\"" + longest + longest + longest}) {
    const Read r = readAll(bad);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "results.csv:3: a field of more than 765 bytes, longer than any name a "
                       "study holds");
  }
  const Read wide = readAll("a,b\n" + std::string(kMaxCsvFields, ',') + "\n");
  EXPECT_EQ(wide.error, "results.csv:2: more than 16384 fields in a row");
}

class CsvFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ils_csv_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::remove(path().c_str());
    rmdir(dir_.c_str());
  }
  std::string path() const { return dir_ + "/t.csv"; }
  void put(const std::string& bytes) { std::ofstream(path(), std::ios::binary) << bytes; }
  std::string dir_;
};

// Read piecewise, a file gives the rows its bytes give at once, whatever falls on the edges of
// the pieces: quoted line ends, doubled quotes, CR LF pairs.
TEST_F(CsvFile, PiecesGiveTheRowsOfTheWhole) {
  std::string bytes = "\xEF\xBB\xBFlab,material,value\r\n";
  for (int i = 0; bytes.size() < (size_t{3} << 20) + 5000; ++i) {
    switch (i % 5) {
      case 0: bytes += "L" + std::to_string(i) + ",A," + std::to_string(i % 97) + "\r\n"; break;
      case 1: bytes += "\"L" + std::to_string(i) + "\nsecond line\",\"B\"\"q\"\"\",1.5\n"; break;
      case 2: bytes += "L,\"" + std::string(i % 300, 'm') + "\",2\r"; break;
      case 3: bytes += "\n"; break;
      default: bytes += "x,y,\"\"\r\n"; break;
    }
  }
  put(bytes);
  const Read whole = readAll(bytes);
  ASSERT_TRUE(whole.ok) << whole.error;
  Read pieces;
  const Status read = readCsvFile(path(), "results.csv", [&](const TableRow& row) {
    pieces.rows.emplace_back(row.fields.begin(), row.fields.end());
    pieces.lines.push_back(row.line);
    return true;
  });
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(pieces.rows, whole.rows);
  EXPECT_EQ(pieces.lines, whole.lines);
}

TEST_F(CsvFile, ShrinkingFileFifoAndDirectoryAreRefused) {
  std::string bytes = "lab,value\n";
  while (bytes.size() < (size_t{3} << 20)) bytes += "L1,12.5\n";
  put(bytes);
  bool cut = false;
  const Status shrunk = readCsvFile(path(), "t.csv", [&](const TableRow&) {
    if (!cut) cut = truncate(path().c_str(), 1000) == 0;  // another program cuts it short
    return true;
  });
  EXPECT_EQ(shrunk.message(),
            "t.csv: the file became shorter while it was read (" + std::to_string(size_t{1} << 20) +
                " of " + std::to_string(bytes.size()) + " bytes); read it again once it is complete");
  std::remove(path().c_str());
  ASSERT_EQ(mkfifo(path().c_str(), 0644), 0);
  EXPECT_EQ(readCsvFile(path(), "t.csv", [](const TableRow&) { return true; }).message(),
            "t.csv: is not a regular file (a FIFO, device or socket)");
  EXPECT_EQ(readCsvFile(dir_, "d", [](const TableRow&) { return true; }).message(),
            "d: is a directory, not a file");
}

}  // namespace
}  // namespace ils
