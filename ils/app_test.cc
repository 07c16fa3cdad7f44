#include "ils/app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ils/test_study.h"
#include "study/study_files.h"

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

// The manual page installed with the program describes every command the program has: in the
// synopsis and in the list of commands.
TEST(IlsApp, ManualPageDescribesEveryCommand) {
  const IlsRun h = runArgs({"--help"});
  ASSERT_EQ(h.status, 0);
  std::vector<std::string> commands;
  std::istringstream help(h.out.substr(h.out.find("Subcommands:")));
  std::string line;
  std::getline(help, line);
  while (std::getline(help, line)) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || start == 0) continue;
    commands.push_back(line.substr(start, line.find(' ', start) - start));
  }
  ASSERT_EQ(commands.size(), 8u) << h.out;

  const std::filesystem::path page =
      std::filesystem::path(__FILE__).parent_path().parent_path() / "man" / "ils.1";
  std::ifstream in(page);
  ASSERT_TRUE(in) << page;
  const std::string man{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (const std::string& c : commands) {
    EXPECT_NE(man.find("\n.B ils " + c + "\n"), std::string::npos) << c << ": not in the synopsis";
    EXPECT_NE(man.find("\n.TP\n.B " + c + "\n"), std::string::npos) << c << ": not described";
  }
}

// Escape sequences in a study's texts or in the input reach no terminal raw: not in the text
// of stats and outliers, not in an error message.
TEST(IlsApp, ControlCharactersInInputAreShownNotSent) {
  MemFileSystem files;
  Study s = referenceStudy("S");
  s.studyTitle = "\x1b]0;owned\x07T\x1b[2J";
  s.labName(1) = "L\x1b[2J";
  files.put(s.admFile, admBytes(s));
  files.put(s.dtaFile, dtaBytes(s));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"stats", "S"}, {"outliers", "S"}, {"bogus\x1b[2J"},
        {"import", "n\x1b]0;x\x07.csv"}, {"stats", "S\x1b[2J"}}) {
    const IlsRun r = runArgs(files, args);
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << args[0];
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << args[0];
    EXPECT_EQ(r.out.find('\x07'), std::string::npos) << args[0];
    EXPECT_NE((r.out + r.err).find("\\x1b"), std::string::npos) << args[0] << ": " << r.err;
  }
}

TEST(IlsApp, UnknownCommandSaysWhereTheListIs) {
  const IlsRun r = runArgs({"bogus"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "ils: unknown command 'bogus'; ils --help lists the commands\n");
}

}  // namespace
}  // namespace ils::cli
