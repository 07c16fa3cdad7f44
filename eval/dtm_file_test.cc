#include "eval/dtm_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "eval/model_test_data.h"

namespace ils {
namespace {

using testing::kSampleEvalBytes;
using testing::sampleEvalData;

TEST(EvalFileBytes, RecordsOfTheFile) {
  EXPECT_EQ(evalFileBytes(sampleEvalData()), kSampleEvalBytes);

  EvalData d = sampleEvalData({0, 7, 3});  // entry numbers are renumbered in the file
  d.hasMinSD = false;
  d.evalTitle = "Say \"hi\"";
  d.evalMean[1] = 1.0 / 3;
  d.evalReproSD[2] = 1.5e-18;
  EXPECT_EQ(evalFileBytes(d),
            "\"Say 'hi'\",0,2\r\n1,.3333333333333333,1.5\r\n2,40,1.5D-18\r\n\x1a");
}

TEST(ReadEvalFile, AcceptsTheFormsArchivedAndExchangedFilesUse) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"as stored", kSampleEvalBytes},
      {"LF line ends, no end byte", "\"ABC\",-1,2\n1,12.25,1.5\n2.5\n2,40,3.75\n1.25\n"},
      {"zeros before the point, E and D exponents, blanks",
       " \"ABC\" , -1 , 2\r\n 1 , 1.225E+01 , 0.15D1\r\n 2.5\r\n2,4.0e1,375d-2\r\n1.25"},
      {"flag written as 1, unquoted title", "ABC,1,2\r\n1,12.25,1.5\r\n2.5\r\n2,40,3.75\r\n1.25"},
      {"everything on one line", "\"ABC\",-1,2,1,12.25,1.5,2.5,2,40,3.75,1.25\x1a garbage"},
  };
  for (const Case& c : cases) {
    Result<EvalData> read = parseEvalFile(c.bytes, "X.DTM");
    ASSERT_TRUE(read) << c.name << ": " << read.message();
    const EvalData& d = *read;
    EXPECT_EQ(d.evalTitle, "ABC") << c.name;
    EXPECT_TRUE(d.hasMinSD) << c.name;
    EXPECT_EQ(d.evalCount, 2) << c.name;
    EXPECT_EQ(d.entryNo, (std::vector<int16_t>{0, 1, 2})) << c.name;
    EXPECT_EQ(d.evalMean, (std::vector<double>{0, 12.25, 40})) << c.name;
    EXPECT_EQ(d.evalReproSD, (std::vector<double>{0, 1.5, 3.75})) << c.name;
    EXPECT_EQ(d.evalMinSD, (std::vector<double>{0, 2.5, 1.25})) << c.name;
  }
}

TEST(ReadEvalFile, ShortOrMalformedFilesAreReportedWithTheirName) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "D.DTM:1: text expected"},
      {"\"T\",0,3\r\n1,1,1\r\n2,2,2\r\n\x1a", "D.DTM:4: number expected"},
      {"\"T\",-1,1\r\n1,1,1\r\n\x1a", "D.DTM:3: number expected"},
      {"\"T\",0,2\r\n1,1,1\r\n2,abc,2\r\n", "D.DTM:3: number expected"},
      {"\"T\",0,-2\r\n", "D.DTM:1: the number of materials (-2) is not valid"},
      {"\"T\",0,40000\r\n", "D.DTM:1: whole number from -32768 to 32767 expected"},
  };
  for (const auto& [bytes, message] : cases) {
    Result<EvalData> read = parseEvalFile(bytes, "D.DTM");
    EXPECT_FALSE(read) << bytes;
    EXPECT_EQ(read.message(), message) << bytes;
  }
}

}  // namespace
}  // namespace ils
