/*
 * Plays the user's side of the shared dialogues on a pseudo-terminal: wait until a prompt stands
 * at its row and column, type the reply, wait for the next screen. The methods hold no state
 * beyond the session reference, so the screen itself tells how far a dialogue has come, and a
 * method must be called on the screen where the one before it stopped: startUp, a create method,
 * answerVerify, then the Main Menu. The waits pace the typing, except in typeAhead and for the
 * counts in createPlain. A failed ASSERT leaves just the method it stands in, so nested calls are
 * wrapped in ASSERT_NO_FATAL_FAILURE.
 */
#include "tests/ilscalc_driver.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/reference_study.h"

namespace ils {

namespace ref = reference;

namespace {

std::string str(int v) { return std::to_string(v); }

// A number as the free format shows it, with its leading and trailing blank.
std::string freeInt(int v) { return (v < 0 ? "" : " ") + str(v) + " "; }

// A typed result after the line editor's normalisation: a blank before a leading digit, " 0"
// before a leading point.
std::string normalised(std::string_view typed) {
  // Nothing typed stays nothing; the test also guards the reads of typed[0] below, which an empty
  // view does not allow.
  if (typed.empty()) return "";
  if (typed[0] == '.') return " 0" + std::string(typed);
  if (typed[0] >= '0' && typed[0] <= '9') return " " + std::string(typed);
  // Text that starts with neither a point nor a digit, such as a minus sign, passes unchanged.
  return std::string(typed);
}

}  // namespace

void IlscalcDriver::startUp(std::string_view dir, std::string_view name) {
  ASSERT_TRUE(pty_.waitAt(7, 1, "retains the current directory for data storage: "));
  pty_.type(dir);
  pty_.type(keys::kEnter);
  // The directory is typed as given but expected back without one trailing slash: "/tmp/data/" is
  // looked for as "/tmp/data". Testing for an empty dir first also keeps back() from being called
  // on an empty view.
  const std::string shown =
      dir.empty() ? "current directory"
                  : std::string(dir.substr(0, dir.size() - (dir.back() == '/' ? 1 : 0)));
  ASSERT_TRUE(pty_.waitAt(9, 1, "Do you wish to view the ILS filenames in " + shown));
  pty_.type("n");
  ASSERT_TRUE(pty_.waitFor("Enter diskfile name (less than 9 characters): "));
  pty_.type(name);
  pty_.type(keys::kEnter);
  ASSERT_TRUE(pty_.waitAt(5, 34, "Initial Menu"));
}

// The key alone does not act; Enter is sent once the request to confirm is on screen. Which menu
// is showing is not checked here, so the caller waits for it first, and the method returns without
// waiting for the screen that follows.
void IlscalcDriver::choose(char key) {
  pty_.type(std::string(1, key));
  ASSERT_NE(pty_.waitFor("<Enter> to confirm; <Esc> to redo."), 0) << pty_.dump();
  pty_.type(keys::kEnter);
}

// The reply is a single key without Enter. The text is matched wherever it stands, so a question
// still showing from an earlier step would satisfy the wait at once.
void IlscalcDriver::answer(std::string_view question, bool yes) {
  ASSERT_NE(pty_.waitFor(question), 0) << "waited for \"" << question << "\"\n" << pty_.dump();
  pty_.type(yes ? "y" : "n");
}

void IlscalcDriver::createWithNames() {
  ASSERT_NO_FATAL_FAILURE(choose('c'));
  ASSERT_TRUE(
      pty_.waitAt(4, 1, "Enter a descriptive title of the ILS test (limit is 45 characters,"));
  ASSERT_TRUE(pty_.waitAt(5, 1, "     counting spaces): "));
  pty_.type(std::string("  ") + ref::kTitle + "  \r");  // blanks around it are dropped
  ASSERT_TRUE(pty_.waitAt(6, 1, "Enter the number of test materials: "));
  pty_.type(str(ref::kMats) + "\r");
  ASSERT_TRUE(pty_.waitAt(7, 1, "Enter the number of participating laboratories: "));
  pty_.type(str(ref::kLabs) + "\r");
  ASSERT_TRUE(pty_.waitAt(8, 1, "Enter the number of replicate results a laboratory"));
  ASSERT_TRUE(pty_.waitAt(9, 1, "                      submits on one material: "));
  pty_.type(str(ref::kReps) + "\r");
  // The question fills row 10; its " (Y or N) -> " does not fit there and starts row 11.
  ASSERT_TRUE(pty_.waitAt(
      10, 1, "At least one material with duplicate results for each replicate? (Plan B Test)"));
  ASSERT_TRUE(pty_.waitAt(11, 1, " (Y or N) -> "));
  pty_.type("n");

  ASSERT_TRUE(pty_.waitAt(8, 1, "Do you want to identify labs and test materials by names?"));
  pty_.type("y");
  ASSERT_TRUE(
      pty_.waitAt(4, 1, "Enter the identity of each test material in the order you wish to"));
  ASSERT_TRUE(pty_.waitAt(7, 1, "printed tables. Identifiers may include names, types, etc."));
  // The prompt "   1- " is six characters wide, so a cursor in column 7 shows that the first name
  // field is open.
  ASSERT_TRUE(pty_.waitCursor(9, 7));
  for (int m = 0; m < ref::kMats; ++m) {
    // Each name has its own row: five materials take rows 9 to 13, which puts the question about
    // them on row 14.
    ASSERT_TRUE(pty_.waitAt(9 + m, 1, "   " + str(m + 1) + "- "));
    pty_.type(std::string(ref::kMaterials[m]) + "\r");
  }
  ASSERT_TRUE(pty_.waitAt(9, 7, ref::kMaterials[0]));
  ASSERT_TRUE(pty_.waitAt(14, 1, "Are these names and information correct? (Y or N) -> "));
  pty_.type("y");

  ASSERT_TRUE(pty_.waitAt(4, 1, "Enter names of cooperating laboratories. The program"));
  ASSERT_TRUE(pty_.waitAt(6, 1, "laboratories in printed tables."));
  for (int l = 0; l < ref::kLabs; ++l) {
    // Eight laboratories take rows 8 to 15, and the question follows on row 16.
    ASSERT_TRUE(pty_.waitAt(8 + l, 1, "   " + str(l + 1) + "- "));
    pty_.type(std::string(ref::kLabNames[l]) + "\r");
  }
  ASSERT_TRUE(pty_.waitAt(16, 1, "Are these names correct? (Y or N) -> "));
  pty_.type("y");

  ASSERT_TRUE(pty_.waitAt(4, 1, "Enter the name and address of the test coordinator:"));
  ASSERT_TRUE(pty_.waitCursor(5, 1));
  pty_.type(std::string(ref::kCoordinator) + "\r");
  ASSERT_TRUE(pty_.waitAt(6, 1, "Is the above satisfactory? (Y or N) -> "));
  pty_.type("y");
}

void IlscalcDriver::createPlain(std::string_view title, int mats, int labs, int reps) {
  ASSERT_NO_FATAL_FAILURE(choose('c'));
  ASSERT_TRUE(pty_.waitAt(5, 1, "     counting spaces): "));
  pty_.type(std::string(title) + "\r");
  ASSERT_TRUE(pty_.waitAt(6, 1, "Enter the number of test materials: "));
  // The three counts go out together after the first prompt, and the program takes the later ones
  // from its pending input. For 2, 3 and 2 the keys are "2\r3\r2\r"; the wait for row 11 then
  // shows that all were read.
  pty_.type(str(mats) + "\r" + str(labs) + "\r" + str(reps) + "\r");
  ASSERT_TRUE(pty_.waitAt(11, 1, " (Y or N) -> "));
  pty_.type("n");
  ASSERT_TRUE(pty_.waitAt(8, 1, "Do you want to identify labs and test materials by names?"));
  pty_.type("n");
  // Without names there are no lists to fill in, just a notice that any key dismisses.
  ASSERT_TRUE(pty_.waitFor("Touch any key to continue."));
  pty_.type(" ");
}

// The question takes 70 columns and its answer mark 13 more, which would run past column 80, so
// the mark is expected on row 2.
void IlscalcDriver::answerVerify(bool verify) {
  ASSERT_TRUE(pty_.waitAt(
      1, 1, "Do you wish to verify each lab-material data set before it is entered?"));
  ASSERT_TRUE(pty_.waitAt(2, 1, " (Y or N) -> "));
  pty_.type(verify ? "y" : "n");
}

void IlscalcDriver::expectMainMenu() {
  ASSERT_TRUE(pty_.waitAt(5, 36, "Main Menu"));
  ASSERT_TRUE(pty_.waitAt(2, 28, "VARDA ILS STATISTICS for"));
  ASSERT_TRUE(pty_.waitAt(15, 28, " I  C  S  P  N  X  -> "));
  // The key line starts in column 28 and is 22 characters long, so a cursor in column 50 means
  // that the menu is fully drawn and waits for a key.
  ASSERT_TRUE(pty_.waitCursor(15, 50));
}

void IlscalcDriver::typeAhead(const char* const* results, int count) {
  ASSERT_NO_FATAL_FAILURE(expectMainMenu());
  // Two results "1.5" and "2.5" give i CR, s CR, y, 1.5 CR LF, 2.5 CR LF, x CR, n, y. No reply to
  // the per-material O.K. question is among the keys, so this fits a run with verification off,
  // and `count` must match the number of results the study asks for.
  std::string keys = "i\rs\ry";
  for (int i = 0; i < count; ++i) keys += std::string(results[i]) + "\r\n";
  keys += "x\rny";
  pty_.type(keys);
}

// Needs verification on, since every cell waits for the O.K. question. The cells reuse rows 11 to
// 14, so the heading is awaited before typing to tell the new cell from the one just confirmed.
void IlscalcDriver::typeReferenceStudy() {
  ASSERT_NO_FATAL_FAILURE(expectMainMenu());
  ASSERT_NO_FATAL_FAILURE(choose('i'));
  ASSERT_TRUE(pty_.waitAt(5, 32, "Data Input Menu"));
  ASSERT_NO_FATAL_FAILURE(choose('s'));
  ASSERT_TRUE(
      pty_.waitAt(4, 1, "Do you wish to input data for all materials in all labs? (Y or N) -> "));
  pty_.type("y");
  ASSERT_TRUE(pty_.waitAt(
      6, 1, "Arrange data by lab and, within lab, by test material. Follow prompts:"));
  // The entry screen's header: laboratories on the left, materials on the right, a rule.
  ASSERT_TRUE(pty_.waitAt(1, 1, "LAB"));
  ASSERT_TRUE(pty_.waitAt(1, 40, "Material"));
  ASSERT_TRUE(pty_.waitAt(2, 1, " 1 The Alpha Lab"));
  ASSERT_TRUE(pty_.waitAt(2, 41, "A Light oil"));
  ASSERT_TRUE(pty_.waitAt(6, 41, "E Bitumen"));
  ASSERT_TRUE(pty_.waitAt(9, 1, " 8 Hotel Analytics"));
  ASSERT_TRUE(pty_.waitAt(10, 1, std::string(79, '-')));

  for (int l = 0; l < ref::kLabs; ++l) {
    for (int m = 0; m < ref::kMats; ++m) {
      // For the first cell the two parts are "LAB:  1 " in column 5 and "MATERIAL: A  Enter
      // replicate results:" in column 15.
      const std::string heading = "LAB: " + freeInt(l + 1);
      const std::string kind = std::string("MATERIAL: ") + char('A' + m) +
                               "  Enter replicate results:";
      ASSERT_TRUE(pty_.waitAt(11, 5, heading)) << "lab " << l + 1 << " material " << m + 1;
      ASSERT_TRUE(pty_.waitAt(11, 15, kind));
      ASSERT_TRUE(pty_.waitAt(12, 5, "REPLICATE:  1 "));
      ASSERT_TRUE(pty_.waitCursor(12, 20));
      const char* const* typed = ref::kTyped[l][m];
      // Wrapping in string_view compares the characters, not the pointers. 999999 as the first
      // replicate marks the whole cell as missing.
      const bool missing = std::string_view(typed[0]) == "999999";
      if (l == 0 && m == 0) {
        // Typed wrong first; answering N at the verification enters the cell again.
        pty_.type(".62\r0.50\r");
        ASSERT_TRUE(pty_.waitAt(14, 1, "Is data for this material O.K.? (Y or N) -> "));
        ASSERT_TRUE(pty_.waitAt(12, 19, " 0.62"));
        pty_.type("n");
        // The cursor is back on replicate 1, so the common code below types the cell's right
        // values.
        ASSERT_TRUE(pty_.waitCursor(12, 20));
      }
      if (l == 1 && m == 0) {
        // A forbidden character: the tune, the field blanked and asked again in place.
        const int bells = pty_.screen().bells();
        pty_.type("1,5\r");
        // Bells are counted from the number before typing, so earlier beeps do not pass for the
        // tune; two more are enough.
        ASSERT_TRUE(pty_.readUntil([&] { return pty_.screen().bells() >= bells + 2; }))
            << "no warning tune";
        ASSERT_TRUE(pty_.waitAt(12, 19, "      "));
        ASSERT_TRUE(pty_.waitCursor(12, 20));
      }
      std::string keys;
      if (l == 2 && m == 1) {
        keys = "21.6\r" + std::string(typed[1]) + "\r";  // corrected later
      } else if (missing) {
        keys = "999999\r";
      } else {
        keys = std::string(typed[0]) + "\r" + typed[1] + "\r";
      }
      pty_.type(keys);
      ASSERT_TRUE(pty_.waitAt(14, 1, "Is data for this material O.K.? (Y or N) -> "));
      if (missing) {
        // One 999999 fills both replicate rows with the missing mark; the second result is not
        // asked for.
        ASSERT_TRUE(pty_.waitAt(12, 19, "   - - - -  "));
        ASSERT_TRUE(pty_.waitAt(13, 19, "   - - - -  "));
      } else {
        ASSERT_TRUE(pty_.waitAt(12, 19, normalised(l == 2 && m == 1 ? "21.6" : typed[0])));
        // The expected prefix already ends in the blank that normalised() puts first, so substr(1)
        // drops it: "0.50" is looked for as "REPLICATE:  2  0.50". This fits results that start
        // with a digit or a point.
        ASSERT_TRUE(pty_.waitAt(13, 5, "REPLICATE:  2  " + normalised(typed[1]).substr(1)));
      }
      pty_.type("y");
    }
  }
  ASSERT_TRUE(pty_.waitAt(5, 32, "Data Input Menu"));
}

void IlscalcDriver::correctTypedResult() {
  ASSERT_TRUE(pty_.waitAt(5, 32, "Data Input Menu"));
  ASSERT_NO_FATAL_FAILURE(choose('c'));
  ASSERT_TRUE(pty_.waitAt(
      25, 1, "For each result, enter new value or touch <ENTER> to retain old value."));
  ASSERT_TRUE(pty_.waitAt(11, 1, "Select lab and material to correct:  Lab: "));
  ASSERT_TRUE(pty_.waitCursor(11, 43));
  pty_.type("9\r");  // beyond the laboratories: a beep and an arrow, typed again after it
  ASSERT_TRUE(pty_.waitAt(11, 44, "\u2192"));
  pty_.type("3\r");
  ASSERT_TRUE(pty_.waitAt(11, 51, "Material: "));
  // The material is one key without Enter, and the small letter is shown as a capital.
  pty_.type("b");
  ASSERT_TRUE(pty_.waitAt(11, 61, "B"));
  ASSERT_TRUE(pty_.waitAt(12, 17, "Old Data       New Data"));
  ASSERT_TRUE(pty_.waitAt(13, 1, "Replicate  1 "));
  ASSERT_TRUE(pty_.waitAt(13, 16, " 21.6       "));
  ASSERT_TRUE(pty_.waitAt(14, 1, "Replicate  2 "));
  ASSERT_TRUE(pty_.waitAt(14, 16, normalised(ref::kTyped[2][1][1])));
  // Old values start in column 16 and new ones in 31; the cursor waits in 32, after the leading
  // blank.
  ASSERT_TRUE(pty_.waitCursor(13, 32));
  pty_.type(std::string(ref::kTyped[2][1][0]) + "\r\r");  // the right value; Enter keeps the other
  ASSERT_NE(pty_.waitFor("Do you wish to exit correction routine? (Y or N) -> "), 0);
  ASSERT_TRUE(pty_.waitAt(13, 31, normalised(ref::kTyped[2][1][0])));
  // The empty Enter has copied the old value, so row 14 shows the same text in both columns.
  ASSERT_TRUE(pty_.waitAt(14, 31, normalised(ref::kTyped[2][1][1])));
  pty_.type("y");
  ASSERT_TRUE(pty_.waitAt(5, 32, "Data Input Menu"));
}

void IlscalcDriver::leaveDataInput(bool comment, bool store) {
  ASSERT_TRUE(pty_.waitAt(5, 32, "Data Input Menu"));
  ASSERT_NO_FATAL_FAILURE(choose('x'));
  ASSERT_TRUE(pty_.waitAt(4, 1, "Exiting the data entry routine."));
  ASSERT_TRUE(pty_.waitAt(5, 1, "Do you wish to record comments on ILS data? (Y or N) -> "));
  pty_.type(comment ? "y" : "n");
  if (comment) {
    ASSERT_TRUE(pty_.waitAt(
        2, 1, "Comments are records of changes made in the ILS data for test materials."));
    ASSERT_TRUE(pty_.waitAt(4, 1, "Material        Description"));
    for (int m = 0; m < ref::kMats; ++m) {
      ASSERT_TRUE(pty_.waitAt(5 + m, 5, std::string(1, char('A' + m)) + "    " +
                                            ref::kMaterials[m]));
    }
    ASSERT_TRUE(pty_.waitAt(11, 1, std::string(79, '-')));
    ASSERT_TRUE(pty_.waitAt(12, 1, "Comment on material: "));
    pty_.type("b");
    ASSERT_TRUE(pty_.waitAt(13, 1, "     (no comment)"));
    ASSERT_TRUE(pty_.waitAt(14, 1, "Is the above comment O.K.? (Y or N) -> "));
    // N at the O.K. question is the way to type a comment, even where there was none.
    pty_.type("n");
    ASSERT_NE(pty_.waitFor("Type the revised comment:"), 0) << pty_.dump();
    pty_.type(std::string(kComment) + "\r");
    // Shown again where the old one stood, broken into lines of at most 80 characters.
    ASSERT_TRUE(pty_.waitAt(13, 1, "Lab 3, replicate 1 of material B was typed as 21.6 and "
                                   "corrected to 12.6 from "));
    ASSERT_TRUE(pty_.waitAt(14, 1, "the lab's own report. "));
    // The comment's second line has overwritten the first asking on row 14, so this wait does not
    // match that one.
    ASSERT_NE(pty_.waitFor("Is the above comment O.K.? (Y or N) -> "), 0);
    pty_.type("y");
    ASSERT_NE(pty_.waitFor("Are you finished entering comments? (Y or N) -> "), 0);
    pty_.type("y");
  }
  // Both settings of `comment` meet here, as the storing question is asked either way.
  ASSERT_NE(pty_.waitFor("Do you wish to store ILS data on disk? (Y or N) -> "), 0)
      << pty_.dump();
  pty_.type(store ? "y" : "n");
  ASSERT_NO_FATAL_FAILURE(expectMainMenu());
}

// Storing is offered on leaving the Calculate Menu, so x has to come before the final y. Row 2
// must list A to E, which ties the method to a study of five materials.
void IlscalcDriver::calculateAndStore() {
  ASSERT_NO_FATAL_FAILURE(expectMainMenu());
  ASSERT_NO_FATAL_FAILURE(choose('c'));
  ASSERT_TRUE(pty_.waitFor("Touch any key for the statistics menu."));
  pty_.type(" ");
  ASSERT_TRUE(pty_.waitAt(5, 33, "Calculate Menu"));
  ASSERT_NO_FATAL_FAILURE(choose('a'));
  ASSERT_TRUE(pty_.waitAt(2, 1, "Statistical calculations done for materials  A B C D E"));
  ASSERT_NE(pty_.waitFor("Do you wish to view the results for a material on the screen?"), 0);
  pty_.type("n");
  ASSERT_TRUE(pty_.waitAt(5, 33, "Calculate Menu"));
  ASSERT_NO_FATAL_FAILURE(choose('x'));
  ASSERT_TRUE(pty_.waitAt(4, 1, "Exiting the statistics calculate routine."));
  ASSERT_NE(pty_.waitFor("Do you wish to store the statistics on disc? (Y or N) -> "), 0);
  pty_.type("y");
  ASSERT_NO_FATAL_FAILURE(expectMainMenu());
}

}  // namespace ils
