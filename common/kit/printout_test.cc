#include "common/kit/printout.h"

#include <gtest/gtest.h>

#include "common/console/screen_expect.h"
#include "common/console/scripted_console.h"

namespace ils {
namespace {

void runSettings(ScriptedConsole& con, int16_t& pageLength) {
  try {
    printerSettings(con, pageLength);
  } catch (const ScriptEnded&) {
  }
}

TEST(PrinterSettings, FirstScreen) {
  ScriptedConsole con;
  int16_t pl = 66;
  runSettings(con, pl);
  const Screen& s = con.screen();
  EXPECT_EQ(s.rowTrimmed(4), "The default settings for this program are a page length of 66 lines");
  EXPECT_EQ(s.rowTrimmed(5), "and the printer through the standard `prn' or LPT1 parallel port.");
  EXPECT_EQ(s.rowTrimmed(6), "");
  EXPECT_EQ(s.rowTrimmed(7), "If this is satisfactory, touch <SPACE> to return");
  EXPECT_EQ(s.rowTrimmed(8), "to the Main Menu. Touch any other key to specify other values:");
  expectScreen(con, {"",
                     "",
                     "",
                     "The default settings for this program are a page length of 66 lines",
                     "and the printer through the standard `prn' or LPT1 parallel port.",
                     "",
                     "If this is satisfactory, touch <SPACE> to return",
                     "to the Main Menu. Touch any other key to specify other values:",
                     "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""});
}

TEST(PrinterSettings, SpaceReturnsAtOnce) {
  ScriptedConsole con({" "});
  int16_t pl = 50;
  printerSettings(con, pl);
  EXPECT_EQ(pl, 50);
  EXPECT_TRUE(con.scriptDone());
  EXPECT_EQ(con.screen().rowTrimmed(4), "");
}

TEST(PrinterSettings, NewPageLengthAndNoPortChange) {
  ScriptedConsole con({"x", "Y", "72", Key::Enter, "N"});
  int16_t pl = 66;
  printerSettings(con, pl);
  EXPECT_EQ(pl, 72);
  EXPECT_EQ(con.printed().redirectedTo, 0);
  EXPECT_DOUBLE_EQ(con.clock(), 0);
}

TEST(PrinterSettings, NoAtThePageLengthKeepsTheLine) {
  ScriptedConsole con({"x", "n"});
  int16_t pl = 66;
  runSettings(con, pl);
  EXPECT_EQ(con.screen().rowTrimmed(10), "Change the page length from 66 lines? (Y or N) -> N");
  EXPECT_EQ(con.screen().rowTrimmed(11), "Change the printer port from LPT1? (Y or N) ->");
}

TEST(PrinterSettings, SerialPortsAreRedirected) {
  ScriptedConsole con({"x", "N", "Y", "com2", Key::Enter});
  int16_t pl = 66;
  printerSettings(con, pl);
  EXPECT_EQ(con.printed().redirectedTo, 2);
  EXPECT_DOUBLE_EQ(con.clock(), 4);
}

TEST(PrinterSettings, OtherPortsGetTheMessage) {
  for (const char* port : {"LPT2", "COM3"}) {
    ScriptedConsole con({"x", "N", "Y", port, Key::Enter});
    std::string row2, row3;
    con.onPause = [&](const Screen& s, double) {
      row2 = s.rowTrimmed(2);
      row3 = s.rowTrimmed(3);
    };
    int16_t pl = 66;
    printerSettings(con, pl);
    EXPECT_EQ(row2, "Communications redirection too complicated. Please exit") << port;
    EXPECT_EQ(row3, "the program and make changes with DOS in your usual way.") << port;
    EXPECT_EQ(con.printed().redirectedTo, 0) << port;
    EXPECT_DOUBLE_EQ(con.clock(), 4) << port;
  }
}

TEST(StartPrintout, PrintsTheThreeHeadingLines) {
  ScriptedConsole con({" "});
  con.setDate({3, 7, 1994});
  const std::string title(45, 'T');
  startPrintout(con, title);
  const std::string expected = std::string(59, ' ') + "03-07-1994\r\n" + std::string(25, ' ') +
                               "An Interlaboratory Study of\r\n" + std::string(16, ' ') + title +
                               "\r\n";
  EXPECT_EQ(con.printed().bytes, expected);
  EXPECT_EQ(con.screen().rowTrimmed(4), "");
}

TEST(StartPrintout, AsksToReadyThePrinter) {
  ScriptedConsole con;
  EXPECT_THROW(startPrintout(con, "X"), ScriptEnded);
  EXPECT_EQ(con.screen().rowTrimmed(4), "Turn the printer on and position at the top of the paper.");
  EXPECT_EQ(con.screen().rowTrimmed(5), "Touch any key when ready.");
}

TEST(StartPrintout, PrinterNotReadyIsOfferedUntilItIsReady) {
  ScriptedConsole con({" ", "a", "b"});
  con.printed().notReadyOpens = 2;
  startPrintout(con, "Title");
  EXPECT_EQ(con.printed().opens, 3);
  EXPECT_EQ(con.screen().rowTrimmed(1), "Printer not ready.  Correct the problem and touch any key.");
  EXPECT_EQ(con.screen().rowTrimmed(2), "(<Esc> returns without printing.)");
  EXPECT_EQ(con.screen().rowTrimmed(3), "Printer not ready.  Correct the problem and touch any key.");
  EXPECT_EQ(con.printed().bytes.substr(59, 10), "12-23-2026");
}

TEST(StartPrintout, EscGivesUpAPrinterThatStaysNotReady) {
  ScriptedConsole con({" ", "a", Key::Esc, "k"});
  con.printed().notReadyOpens = 1000;
  startPrintout(con, "Title");
  con.printer().printLine("a line of the report");
  EXPECT_EQ(con.printed().opens, 2);
  EXPECT_EQ(con.printed().bytes, "");
  // Says the report is not complete, then a key.
  EXPECT_EQ(finishPrintout(con), Status::failure("the printer is not ready"));
  EXPECT_TRUE(con.scriptDone());
}

TEST(FinishPrintout, ReportsAPrinterThatStoppedMidReport) {
  ScriptedConsole con({" ", "k"});
  con.printed().failAfter = 200;
  startPrintout(con, "Title");
  for (int i = 0; i < 20; ++i) con.printer().printLine("a line of a report");
  // The first failure is the printout's, with the device's message.
  EXPECT_EQ(finishPrintout(con), Status::failure("the printer stopped after 200 bytes"));
  EXPECT_TRUE(con.scriptDone());

  ScriptedConsole ok({" "});
  startPrintout(ok, "Title");
  EXPECT_TRUE(finishPrintout(ok));
}

TEST(FinishPrintout, APrinterThatFailsAtTheCloseIsAnIncompletePrintout) {
  ScriptedConsole con({" "});
  con.printed().failClose = true;
  startPrintout(con, "Title");
  con.printer().printLine("a line of a report");
  EXPECT_THROW(finishPrintout(con), ScriptEnded);  // waits for a key under the message
  EXPECT_EQ(con.screen().rowTrimmed(4),
            "The printer stopped before the end of this report, so it is not complete.");
  EXPECT_EQ(con.screen().rowTrimmed(5), "Correct the problem and print the report again.");

  ScriptedConsole again({" ", "k"});
  again.printed().failClose = true;
  startPrintout(again, "Title");
  EXPECT_EQ(finishPrintout(again), Status::failure("the print command exited with status 1"));
  EXPECT_TRUE(again.scriptDone());
}

TEST(FileTest, MissingFileClearsTheFlagSilently) {
  ScriptedConsole con;
  con.memFiles().put("DIR/A.ADM", "x");
  int16_t fileOk = -1;
  EXPECT_TRUE(fileTest(con, "dir\\a.adm", fileOk));
  EXPECT_EQ(fileOk, -1);
  EXPECT_FALSE(fileTest(con, "dir\\b.adm", fileOk));
  EXPECT_EQ(fileOk, 0);
  EXPECT_EQ(con.screen().rowTrimmed(1), "");
}

}  // namespace
}  // namespace ils
