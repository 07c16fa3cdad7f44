#include "ils/app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ils/test_study.h"

namespace ils::cli {
namespace {

TEST(IlsApp, VersionAndHelpEndWell) {
  IlsRun v = runArgs({"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, std::string("ils ") + kIlsVersion + "\n");
  IlsRun h = runArgs({"--help"});
  EXPECT_EQ(h.status, 0);
  EXPECT_NE(h.out.find("Usage: ils"), std::string::npos);
}

TEST(IlsApp, BadUsageExitsWithTwo) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"no-such-command"}, {"--no-such-option"}}) {
    IlsRun r = runArgs(args);
    EXPECT_EQ(r.status, 2) << (args.empty() ? "(none)" : args[0]);
    EXPECT_FALSE(r.err.empty());
  }
}

}  // namespace
}  // namespace ils::cli
