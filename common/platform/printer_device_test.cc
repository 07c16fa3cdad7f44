#include "common/platform/printer_device.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace ils {
namespace {

namespace fs = std::filesystem;

// A temporary directory and a controlled environment: no ILS_PRINTER, a private state
// directory, the C locale. Everything is put back afterwards.
class PrinterDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "ils_printer_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    for (const char* v : {"ILS_PRINTER", "XDG_STATE_HOME", "LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* old = std::getenv(v);
      saved_[v] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    ::unsetenv("ILS_PRINTER");
    ::setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
    ::setenv("LC_ALL", "C", 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1); else ::unsetenv(name.c_str());
    }
    fs::remove_all(dir_);
  }

  std::string slurp(const std::string& rel) {
    std::ifstream in(fs::path(dir_) / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool print(PrinterDevice& p, std::string_view bytes) {
    if (!p.open()) return false;
    const bool ok = p.write(bytes).ok();
    const bool closed = p.close().ok();
    return ok && closed;
  }

  std::string dir_;
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(PrinterDeviceTest, AppendsToIlsprintInTheDataDirectory) {
  fs::create_directory(fs::path(dir_) / "IlsWork");
  PrinterDevice p(dir_ + "/ttyS");
  p.setDataDir(dir_ + "\\ILSWORK\\");
  ASSERT_TRUE(print(p, "first\r\n\f\r\n"));
  ASSERT_TRUE(print(p, "second\r\n"));
  EXPECT_EQ(slurp("IlsWork/ILSPRINT.TXT"), "first\r\n\f\r\nsecond\r\n");
}

TEST_F(PrinterDeviceTest, FindsThePrintFileWhateverItsCase) {
  std::ofstream(fs::path(dir_) / "ilsprint.txt") << "old\r\n";
  PrinterDevice p;
  p.setDataDir(dir_);
  ASSERT_TRUE(print(p, "new\r\n"));
  EXPECT_EQ(slurp("ilsprint.txt"), "old\r\nnew\r\n");
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "ILSPRINT.TXT"));
}

TEST_F(PrinterDeviceTest, EmptyDataDirectoryIsTheCurrentOne) {
  fs::path old = fs::current_path();
  fs::current_path(dir_);
  PrinterDevice p;
  p.setDataDir("");
  bool ok = print(p, "here\r\n");
  fs::current_path(old);
  ASSERT_TRUE(ok);
  EXPECT_EQ(slurp("ILSPRINT.TXT"), "here\r\n");
}

TEST_F(PrinterDeviceTest, MissingDataDirectoryIsNotReady) {
  PrinterDevice p;
  p.setDataDir(dir_ + "/NOSUCH");
  EXPECT_EQ(p.open(), Status::failure(dir_ + "/NOSUCH/ILSPRINT.TXT: the directory " + dir_ +
                                      "/NOSUCH does not exist"));
  EXPECT_FALSE(p.write("x"));
  EXPECT_TRUE(p.close());  // nothing was open
}

TEST_F(PrinterDeviceTest, IlsPrinterFileOverridesEverything) {
  PrinterDevice p(dir_ + "/ttyS");
  p.setDataDir(dir_);
  p.redirectToSerial(1);
  ::setenv("ILS_PRINTER", (dir_ + "/out.prn").c_str(), 1);
  ASSERT_TRUE(print(p, "a\r\n"));
  ASSERT_TRUE(print(p, "b\r\n"));
  EXPECT_EQ(slurp("out.prn"), "a\r\nb\r\n");
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "ILSPRINT.TXT"));
  ::setenv("ILS_PRINTER", (dir_ + "/nosuch/out.prn").c_str(), 1);
  EXPECT_FALSE(p.open());
}

TEST_F(PrinterDeviceTest, IlsPrinterPipeFeedsTheCommand) {
  std::string out = dir_ + "/piped.txt";
  ::setenv("ILS_PRINTER", ("|cat > '" + out + "'").c_str(), 1);
  PrinterDevice p;
  ASSERT_TRUE(p.open());
  EXPECT_TRUE(p.write("line 1\r\n"));
  EXPECT_TRUE(p.write("\f\r\n"));
  EXPECT_TRUE(p.close());
  EXPECT_EQ(slurp("piped.txt"), "line 1\r\n\f\r\n");
  ::setenv("ILS_PRINTER", "|  ", 1);
  EXPECT_FALSE(p.open());
}

TEST_F(PrinterDeviceTest, PipeIntoACommandThatEndsIsAFailedWriteNotAStop) {
  ::setenv("ILS_PRINTER", "|exit 0", 1);
  PrinterDevice p;
  ASSERT_TRUE(p.open());
  // Once the command has gone, writes fail (instead of SIGPIPE ending the program).
  bool failed = false;
  std::string block(65536, 'x');
  for (int i = 0; i < 64 && !failed; ++i) failed = !p.write(block);
  (void)p.close();  // the printout has failed already
  EXPECT_TRUE(failed);
}

// The command's exit status is the printout's result: a print command that fails (a spooler
// that refuses the job) is a failed printout, not a good one.
TEST_F(PrinterDeviceTest, PipeCommandThatFailsIsAFailedClose) {
  struct Case {
    const char* command;
    bool good;
    const char* failure;  // the close's message
  };
  const Case cases[] = {
      {"|cat >/dev/null", true, ""},
      {"|cat >/dev/null; exit 3", false,
       "the print command \"cat >/dev/null; exit 3\" exited with status 3"},
      {"|cat >/dev/null; kill -TERM $$", false,
       "the print command \"cat >/dev/null; kill -TERM $$\" was ended by signal 15"},
      {"|no_such_print_command_here", false,
       "the print command \"no_such_print_command_here\" exited with status 127"},
  };
  for (const Case& c : cases) {
    ::setenv("ILS_PRINTER", c.command, 1);
    PrinterDevice p;
    ASSERT_TRUE(p.open()) << c.command;
    // A command that ends at once may refuse the bytes already; only its status counts here.
    const Status written = p.write("line 1\r\n");
    if (c.good) {
      EXPECT_TRUE(written) << c.command;
    }
    const Status closed = p.close();
    EXPECT_EQ(closed.ok(), c.good) << c.command;
    EXPECT_EQ(closed.message(), c.failure);
    EXPECT_TRUE(p.close()) << c.command << ": nothing open, nothing failed";
  }
}

TEST_F(PrinterDeviceTest, SerialRedirectionOutlivesTheRunAndCanBeUndone) {
  std::ofstream(fs::path(dir_) / "ttyS1").flush();
  {
    PrinterDevice first(dir_ + "/ttyS");
    first.setDataDir(dir_);
    first.redirectToSerial(2);
  }
  EXPECT_EQ(slurp("state/ils/printer"), "COM2\n");
  EXPECT_EQ(PrinterDevice::stateFile(), dir_ + "/state/ils/printer");

  PrinterDevice later(dir_ + "/ttyS");  // a later run, or the other program
  later.setDataDir(dir_);
  EXPECT_EQ(later.destination(), dir_ + "/ttyS1");
  ASSERT_TRUE(print(later, "to serial\r\n"));
  EXPECT_EQ(slurp("ttyS1"), "to serial\r\n");

  later.redirectToSerial(1);  // ttyS0 does not exist here: not ready, nothing created
  EXPECT_FALSE(later.open());
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "ttyS0"));

  later.redirectToSerial(0);
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "state/ils/printer"));
  ASSERT_TRUE(print(later, "back\r\n"));
  EXPECT_EQ(slurp("ILSPRINT.TXT"), "back\r\n");
}

TEST_F(PrinterDeviceTest, StateDirectoryDefaultsUnderHome) {
  ::unsetenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  std::string savedHome = home ? home : "";
  ::setenv("HOME", dir_.c_str(), 1);
  std::string file = PrinterDevice::stateFile();
  if (home) ::setenv("HOME", savedHome.c_str(), 1); else ::unsetenv("HOME");
  EXPECT_EQ(file, dir_ + "/.local/state/ils/printer");
}

TEST_F(PrinterDeviceTest, CodePageBytesBecomeUtf8OnlyInAUtf8Locale) {
  PrinterDevice p;
  p.setDataDir(dir_);
  // 196 is the rule character, 230 the Greek mu; control bytes pass unchanged.
  const std::string bytes = "\xC4\xE6 \x1a\f\r\n";
  ::setenv("LC_ALL", "en_US.UTF-8", 1);
  ASSERT_TRUE(print(p, bytes));
  EXPECT_EQ(slurp("ILSPRINT.TXT"), "\xE2\x94\x80\xC2\xB5 \x1a\f\r\n");
  fs::remove(fs::path(dir_) / "ILSPRINT.TXT");
  ::setenv("LC_ALL", "C", 1);
  ASSERT_TRUE(print(p, bytes));
  EXPECT_EQ(slurp("ILSPRINT.TXT"), bytes);
}

// A stand-in for the drawing code: the document is the page length and the printout's bytes,
// so a test sees what the device handed over.
Result<std::string> fakePdf(std::string_view printout, int pageLength) {
  if (printout.find("FAIL") != std::string_view::npos) return Status::failure("cannot draw");
  return "%PDF " + std::to_string(pageLength) + " " + std::string(printout);
}

TEST_F(PrinterDeviceTest, PdfPrinterMakesADocumentPerPrintoutAndKeepsEveryEarlierOne) {
  ::setenv("LC_ALL", "C.UTF-8", 1);  // code page 437 bytes reach the drawing unconverted
  ::setenv("ILS_PRINTER", (dir_ + "/Report.PDF").c_str(), 1);
  PrinterDevice p(dir_ + "/ttyS", fakePdf);
  ASSERT_TRUE(p.open());
  ASSERT_TRUE(p.write("one \xCD"));
  ASSERT_TRUE(p.write("\r\n\f\r\n"));
  ASSERT_TRUE(p.close());
  EXPECT_EQ(slurp("Report.PDF"), "%PDF 66 one \xCD\r\n\f\r\n");
  p.setPageLength(40);
  ASSERT_TRUE(print(p, "two"));
  ASSERT_TRUE(print(p, "three"));
  EXPECT_EQ(slurp("Report.PDF"), "%PDF 66 one \xCD\r\n\f\r\n");
  EXPECT_EQ(slurp("Report-2.PDF"), "%PDF 40 two");
  EXPECT_EQ(slurp("Report-3.PDF"), "%PDF 40 three");
  // A name freed in between is taken again, the others stay.
  fs::remove(fs::path(dir_) / "Report-2.PDF");
  ASSERT_TRUE(print(p, "four"));
  EXPECT_EQ(slurp("Report-2.PDF"), "%PDF 40 four");
  EXPECT_EQ(slurp("Report-3.PDF"), "%PDF 40 three");
}

TEST_F(PrinterDeviceTest, PdfPrinterThatCannotDrawFailsAtTheCloseAndLeavesNoFile) {
  ::setenv("ILS_PRINTER", (dir_ + "/report.pdf").c_str(), 1);
  PrinterDevice p(dir_ + "/ttyS", fakePdf);
  ASSERT_TRUE(p.open());
  ASSERT_TRUE(p.write("FAIL"));
  EXPECT_EQ(p.close(), Status::failure(dir_ + "/report.pdf: the printout could not be drawn as "
                                             "PDF: cannot draw"));
  EXPECT_FALSE(fs::exists(fs::path(dir_) / "report.pdf"));
  // A directory that does not exist is a printer that is not ready.
  ::setenv("ILS_PRINTER", (dir_ + "/missing/report.pdf").c_str(), 1);
  EXPECT_EQ(p.open().message(), dir_ + "/missing/report.pdf: the directory " + dir_ +
                                    "/missing does not exist");
}

TEST_F(PrinterDeviceTest, WithoutADrawingAPdfPathIsAFileLikeAnyOther) {
  ::setenv("ILS_PRINTER", (dir_ + "/out.pdf").c_str(), 1);
  PrinterDevice p(dir_ + "/ttyS");
  ASSERT_TRUE(print(p, "a"));
  ASSERT_TRUE(print(p, "b"));
  EXPECT_EQ(slurp("out.pdf"), "ab");
}

TEST(PrinterDeviceNames, NextFreeNameCountsFromTwoBeforeTheExtension) {
  std::string tmpl = (fs::temp_directory_path() / "ils_names_XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const std::string d = tmpl;
  EXPECT_EQ(PrinterDevice::nextFreeName(d + "/r.pdf"), d + "/r.pdf");
  std::ofstream(d + "/r.pdf") << "x";
  EXPECT_EQ(PrinterDevice::nextFreeName(d + "/r.pdf"), d + "/r-2.pdf");
  std::ofstream(d + "/r-2.pdf") << "x";
  EXPECT_EQ(PrinterDevice::nextFreeName(d + "/r.pdf"), d + "/r-3.pdf");
  fs::create_directory(d + "/v1.0");
  std::ofstream(d + "/v1.0/r") << "x";
  EXPECT_EQ(PrinterDevice::nextFreeName(d + "/v1.0/r"), d + "/v1.0/r-2");
  fs::remove_all(d);
}

}  // namespace
}  // namespace ils
