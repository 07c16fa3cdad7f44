#include "ilscalc/entry/edit_comments.h"

#include "common/kit/prompts.h"
#include "ilscalc/entry/field_input.h"
#include "ilscalc/shell/study_io.h"

namespace ils {

namespace {

constexpr size_t kLineWidth = 80;
// The lowest row the chosen material's comment starts on, so that the comment, the question
// and the revision keep six rows. A comment that would start lower is shown from this row, with
// the material's line above it, over the end of the list until the next choice.
constexpr int kLatestCommentRow = 19;
// The dialogue's last row; row 25 stays free.
constexpr int kDialogueBottom = 24;

// Clears the whole screen, shows the headings and the material list down to the line of
// dashes, and returns the row after it (at most row 24), where the dialogue starts. Each
// material's letter, blanks and identity are printed as three texts, so that a long identity
// goes on to the next row alone and the letter stays at column 5.
int showMaterialList(Console& con, const Study& s) {
  con.resetRegion();
  con.clear();
  con.locate(2, 1);
  con.printLine("Comments are records of changes made in the ILS data for test materials.");
  con.printLine("Enter the letter that identifies the material to which the comment applies:");
  con.printLine("Material        Description");
  for (int m = 1; m <= s.matCount; ++m) {
    con.moveToColumn(5);
    con.print(materialLetter(m));
    con.print("    ");
    con.printLine(s.matDescription(m));
  }
  con.newLine();
  con.printLine(std::string(79, '-'));
  // A list that reached the bottom row: one more row up, so the dialogue keeps row 24.
  if (con.row() > kDialogueBottom) {
    con.newLine();
    con.locate(kDialogueBottom, 1);
  }
  return con.row();
}

}  // namespace

std::string breakCommentLines(std::string comment) {
  const size_t len = comment.size();
  size_t prev = 0;  // position (from 1) of the last break, 0 at the start
  for (;;) {
    const size_t boundary = prev + kLineWidth;
    if (len < boundary) break;
    size_t found = 0;
    for (size_t p = boundary; p > prev; --p) {
      if (comment[p - 1] == ' ') {
        found = p;
        break;
      }
    }
    if (found == 0) {
      // A word longer than a line: it stays whole, the break goes to the blank after it.
      for (size_t p = boundary + 1; p <= len; ++p) {
        if (comment[p - 1] == ' ') {
          found = p;
          break;
        }
      }
      if (found == 0) break;
    }
    comment[found - 1] = '\r';
    prev = found;
  }
  return comment;
}

void editComments(Console& con, Study& s) {
  // The file replaces the comments in memory, unless these hold changes not yet written
  // (a failed save), which would be lost.
  if (!s.commentsChanged) loadComments(con, s);

  // The dialogue starts below the list, so every listed material stays in sight while the
  // user chooses.
  const int e = showMaterialList(con, s);
  con.setRegion(e, kDialogueBottom);

  for (;;) {
    con.print("Comment on material: ");
    const int m = readMaterialLetter(con, s.matCount);
    // Too near the bottom for the comment and its revision: the dialogue moves up over the
    // end of the list, which is shown again before the next choice.
    const bool moved = con.row() > kLatestCommentRow;
    if (moved) {
      con.setRegion(kLatestCommentRow - 1, kDialogueBottom);
      con.clear();
      con.printLine("Comment on material: " + materialLetter(m));
    }
    const int r0 = con.row(), c0 = con.column();
    con.printLine(s.matComment(m));
    while (askYesNo(con, "Is the above comment O.K.?") == 0) {
      con.newLine();
      const std::string revised =
          breakCommentLines(readStorableLine(con, "", "Type the revised comment:"));
      if (revised != s.matComment(m)) {
        s.matComment(m) = revised;
        s.commentsChanged = true;
      }
      // Clear below the material's line and show that line again, in case typing scrolled it.
      con.setRegion(r0, kDialogueBottom);
      con.clear();
      con.locate(r0 - 1, 1);
      con.print("Comment on material: " + materialLetter(m));
      con.print(std::string(kCols - con.column(), ' '));
      con.locate(r0, c0);
      con.printLine(revised);
      con.newLine();
    }
    if (moved && kLatestCommentRow - 1 < e) showMaterialList(con, s);
    con.setRegion(e, kDialogueBottom);
    con.clear();
    if (askYesNo(con, "Are you finished entering comments?") != 0) break;
    con.newLine();
  }
  con.resetRegion();
  con.clear();
  (void)saveComments(con, s);  // a failed write has been told; the comments stay unsaved
}

}  // namespace ils
