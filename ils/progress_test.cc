#include "ils/progress.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ils/table_input.h"
#include "ils/test_study.h"

namespace ils::cli {
namespace {

TEST(ProgressBar, RedrawnInPlaceAndClearedAtTheEnd) {
  std::ostringstream out;
  {
    ProgressBar bar(out, "reading t.csv");
    bar.show(0.5);
    bar.show(0.501);  // the same percent: not drawn again
    bar.show(1.0);
  }
  const std::string blank(std::string("reading t.csv").size() + 48, ' ');
  EXPECT_EQ(out.str(), "\rreading t.csv [" + std::string(20, '#') + std::string(20, ' ') +
                           "] 50%\rreading t.csv [" + std::string(40, '#') + "] 100%\r" +
                           blank + "\r");
  std::ostringstream none;
  { ProgressBar unused(none, "x"); }
  EXPECT_EQ(none.str(), "");  // nothing drawn, nothing to clear
}

TEST(ProgressBar, ShownForALargeTableOnATerminal) {
  // About 9 MB: above the size from which a table is large.
  std::string csv = "lab,material,value\n";
  while (csv.size() < (9u << 20)) {
    for (int l = 1; l <= 1000; ++l) csv += "Laboratory " + std::to_string(l) + ",A,12.5\n";
  }
  // Every laboratory repeated the same number of times: complete cells.
  TempDir dir;
  const std::string path = dir.put("large.csv", csv);
  DiskFileSystem disk;
  std::ostringstream out, err;
  CommandIo io{out, err, disk};
  io.errIsTerminal = true;
  Result<std::vector<precision::ResultTable>> read = readResultTables(io, path, {});
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_NE(err.str().find("reading large.csv ["), std::string::npos);
  EXPECT_NE(err.str().find("] 100%"), std::string::npos);
  EXPECT_EQ(err.str().back(), '\r');  // the line cleared for what follows
  std::ostringstream quiet;
  CommandIo pipe{out, quiet, disk};
  ASSERT_TRUE(readResultTables(pipe, path, {}).ok());
  EXPECT_EQ(quiet.str(), "");  // not a terminal: no bar
}

}  // namespace
}  // namespace ils::cli
