// The real ilscalc and a printer that lets it down: one that is never ready (ILS_PRINTER names
// something that cannot be written) can be given up with Esc, and one that fails in mid-report
// (a full disk under the printer file) ends that report with a message. Either way the program
// stays at its menu with the study intact.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/ilscalc_driver.h"
#include "tests/pty_session.h"

namespace ils {
namespace {

constexpr const char* kNotReady = "Printer not ready.  Correct the problem and touch any key.";
constexpr const char* kIncomplete =
    "The printer stopped before the end of this report, so it is not complete.";

PtyOptions printerAt(const std::string& path) {
  PtyOptions o;
  o.env = {{"ILS_PRINTER", path.c_str()}};
  return o;
}

// A study of 2 materials and 3 laboratories without names, at the Main Menu.
void newStudy(IlscalcDriver& drv) {
  ASSERT_NO_FATAL_FAILURE(drv.startUp("", "PRN"));
  ASSERT_NO_FATAL_FAILURE(drv.createPlain("Printer faults", 2, 3, 2));
  ASSERT_NO_FATAL_FAILURE(drv.answerVerify(true));
  ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());
}

TEST(PrinterFaults, NeverReadyIsGivenUpWithEsc) {
  const std::string nowhere = "/nonexistent-ils-printer/out.prn";
  PtySession pty(ILSCALC_BINARY, printerAt(nowhere));
  IlscalcDriver drv(pty);
  ASSERT_NO_FATAL_FAILURE(newStudy(drv));
  ASSERT_NO_FATAL_FAILURE(drv.choose('p'));
  ASSERT_TRUE(pty.waitAt(5, 34, "Printer Menu"));
  ASSERT_NO_FATAL_FAILURE(drv.choose('t'));  // the comments: always printable
  ASSERT_TRUE(pty.waitAt(5, 1, "Touch any key when ready."));
  pty.type(" ");
  ASSERT_TRUE(pty.waitAt(1, 1, kNotReady));
  pty.type(" ");  // not mended: asked again
  ASSERT_TRUE(pty.waitAt(3, 1, kNotReady));
  pty.type("\x1b");
  ASSERT_TRUE(pty.waitAt(4, 1, kIncomplete));
  pty.type(" ");
  ASSERT_TRUE(pty.waitAt(5, 34, "Printer Menu"));
  ASSERT_NO_FATAL_FAILURE(drv.choose('x'));
  ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());
  ASSERT_NO_FATAL_FAILURE(drv.choose('x'));
  EXPECT_TRUE(WIFEXITED(pty.waitExit()));
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST(PrinterFaults, FullDiskInMidReport) {
  if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0 ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    GTEST_SKIP() << "mounting a small file system needs root";
  }
  char tmpl[] = "/tmp/ils_prn_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string disk = tmpl;
  ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k"), 0);
  // The printer file takes all but 96 bytes of its first page; a filler takes the rest of the
  // disk. The report's first line fits, the rest does not.
  const std::string printer = disk + "/printer.prn";
  {
    int fd = open(printer.c_str(), O_WRONLY | O_CREAT, 0644);
    const std::string earlier(4000, 'x');
    ASSERT_EQ(write(fd, earlier.data(), earlier.size()), 4000);
    close(fd);
    fd = open((disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    close(fd);
  }
  {
    PtySession pty(ILSCALC_BINARY, printerAt(printer));
    IlscalcDriver drv(pty);
    ASSERT_NO_FATAL_FAILURE(newStudy(drv));
    ASSERT_NO_FATAL_FAILURE(drv.choose('p'));
    ASSERT_TRUE(pty.waitAt(5, 34, "Printer Menu"));
    ASSERT_NO_FATAL_FAILURE(drv.choose('t'));
    ASSERT_TRUE(pty.waitAt(5, 1, "Touch any key when ready."));
    pty.type(" ");
    ASSERT_TRUE(pty.waitAt(4, 1, kIncomplete)) << pty.dump();
    ASSERT_TRUE(pty.waitAt(5, 1, "Correct the problem and print the report again."));
    pty.type(" ");
    ASSERT_TRUE(pty.waitAt(5, 34, "Printer Menu"));
    const std::string printed = readFile(printer);
    EXPECT_EQ(printed.substr(0, 4000), std::string(4000, 'x'));  // what was there stays
    EXPECT_EQ(printed.substr(4000, 59), std::string(59, ' '));   // the report's first bytes

    // Space again: the same report prints whole.
    std::filesystem::remove(disk + "/filler");
    ASSERT_NO_FATAL_FAILURE(drv.choose('t'));
    ASSERT_TRUE(pty.waitAt(5, 1, "Touch any key when ready."));
    pty.type(" ");
    ASSERT_TRUE(pty.waitAt(5, 34, "Printer Menu"));
    EXPECT_NE(readFile(printer).find("Material B\r\n     (no comment)\r\n\r\n\f\r\n"),
              std::string::npos);
    ASSERT_NO_FATAL_FAILURE(drv.choose('x'));
    ASSERT_NO_FATAL_FAILURE(drv.expectMainMenu());
    ASSERT_NO_FATAL_FAILURE(drv.choose('x'));
    EXPECT_TRUE(WIFEXITED(pty.waitExit()));
  }
  umount2(disk.c_str(), MNT_DETACH);
  rmdir(disk.c_str());
}

}  // namespace
}  // namespace ils
