// The real ilseval on a terminal: a study stored under a mixed-case name is transferred by
// typing its name in lower case, stored as an EVAL data file on the way out, and recalled.
#include <gtest/gtest.h>

#include "tests/pty_program.h"

namespace ils {
namespace {

using namespace std::chrono_literals;

// A Plan B study of 3 materials, 2 laboratories and 2 replicates, material A with duplicates,
// scale exponents -2, 0 and 1, in the form the study files have.
const std::string kAdm =
    "\"Copper in brass\",3,2,2,-1\r\n\"Alloy 1     \",-1\r\n\"Alloy 2     \",0\r\n"
    "\"Alloy 3     \",0\r\n\"Lab one\"\r\n\"Lab two\"\r\n\"The coordinator\"\r\n\x1a";
const std::string kLabs =
    "100,-100,0,0\r\n1234,12.5,.5\r\n1233.5\r\n1234.5\r\n"
    "-100,100,0,0\r\n1235,12.5,-.5\r\n1234.5\r\n1235.5\r\n";
const std::string kSta = "-2,2,1234.5\r\n12.5,1.25\r\n123.4,250.5\r\n" + kLabs +
                         "0,2,40.25\r\n1.5,3.75\r\n" + kLabs + "1,2,1.25\r\n.05,.1\r\n" + kLabs +
                         "\x1a";
const std::string kDtm =
    "\"Copper in brass\",-1,3\r\n1,12.345,2.505\r\n1.234\r\n2,40.25,3.75\r\n1.5\r\n"
    "3,12.5,1\r\n.5\r\n\x1a";
// What the transfer stores: material 1 (exponent -2) times the 32-bit float 0.01, as ILSCALC
// shows it, to the seven digits of the study (12.345 x (1 - 2.2e-8)).
const std::string kTransferredDtm =
    "\"Copper in brass\",-1,3\r\n1,12.34499972406775,2.504999944008887\r\n1.233999972417951\r\n"
    "2,40.25,3.75\r\n1.5\r\n3,12.5,1\r\n.5\r\n\x1a";

TEST(IlsevalOnPty, TransferStoreOnLeavingAndRecall) {
  PtyProgram first;
  first.writeFile("MyStudy.ADM", kAdm);
  first.writeFile("MyStudy.STA", kSta);
  first.start(ILSEVAL_BINARY);
  ASSERT_TRUE(first.waitFor("retains the current directory for data storage:"))
      << first.screenText();
  first.type("\r");
  ASSERT_TRUE(first.waitFor("Touch any key to continue.")) << first.screenText();
  first.type("k");
  ASSERT_TRUE(first.waitFor("T)ransfer stats from ILSCALC file")) << first.screenText();
  first.type("t\r");
  ASSERT_TRUE(first.waitFor("Enter diskfile name (less than 9 characters):"))
      << first.screenText();
  first.type("mystudy\r");
  ASSERT_TRUE(first.waitFor("Is this the correct ILS file? (Y or N) ->")) << first.screenText();
  EXPECT_TRUE(first.waitRow(4, "You have recalled the ILS statistics for Copper in brass"));
  first.type("y");
  ASSERT_TRUE(first.waitFor("X) exit program")) << first.screenText();
  EXPECT_TRUE(first.readUntil([&] { return first.screen().text(5, 36, 9) == "Main Menu"; }, 5s));
  first.type("x\r");
  ASSERT_TRUE(first.waitFor("Do you wish to store the current EVAL data? (Y or N) ->"))
      << first.screenText();
  EXPECT_TRUE(first.waitRow(3, "   Data may be lost if it is not saved before exiting program!"));
  first.type("y");
  ASSERT_TRUE(first.waitFor("The current file name is MYSTUDY")) << first.screenText();
  first.type("n");
  ASSERT_TRUE(first.waitFor("EVAL data is stored in MYSTUDY.DTM")) << first.screenText();
  first.type("k");
  EXPECT_EQ(first.waitExit(), 0);
  EXPECT_EQ(first.readFile("MYSTUDY.DTM"), kTransferredDtm);

  PtyProgram second;
  second.writeFile("MYSTUDY.DTM", kDtm);
  second.start(ILSEVAL_BINARY);
  ASSERT_TRUE(second.waitFor("retains the current directory for data storage:"));
  second.type("\r");
  ASSERT_TRUE(second.waitFor("Touch any key to continue."));
  second.type("k");
  ASSERT_TRUE(second.waitFor("R)ecall old EVAL data file"));
  second.type("r\r");
  ASSERT_TRUE(second.waitFor("Enter diskfile name (less than 9 characters):"));
  second.type("MyStudy\r");
  ASSERT_TRUE(second.waitFor("EVAL data has been read from file MYSTUDY.DTM"))
      << second.screenText();
  second.type("k");
  ASSERT_TRUE(second.waitFor("E)dit input data"));
  second.type("e\r");
  ASSERT_TRUE(second.waitFor("C)hange current data"));
  second.type("c\r");
  ASSERT_TRUE(second.waitFor("Note the IN of data to be changed")) << second.screenText();
  EXPECT_TRUE(second.waitRow(6, " 1    1      12.34500000      2.50500000      1.23400000"))
      << second.screenText();
  EXPECT_TRUE(second.waitRow(8, " 3    3      12.50000000      1.00000000      0.50000000"))
      << second.screenText();
  second.type("k");
  ASSERT_TRUE(second.waitFor("Enter IN of data to change. (Number 0 to quit.) -"));
  second.type("0\r");
  ASSERT_TRUE(second.waitFor("X) exit to main menu"));
  second.type("x\r");
  ASSERT_TRUE(second.waitFor("X) exit program"));
  second.type("x\r");  // recalled and not changed: nothing to store
  EXPECT_EQ(second.waitExit(), 0) << second.screenText();
}

}  // namespace
}  // namespace ils
