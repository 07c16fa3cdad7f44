#include "ilscalc/entry/edit_comments.h"

#include <algorithm>

#include "common/kit/prompts.h"
#include "ilscalc/entry/field_input.h"
#include "ilscalc/shell/study_files.h"

namespace ils {

namespace {

constexpr size_t kLineWidth = 80;
// The lowest first row of the comment dialogue, so that it keeps eight rows however many
// materials the list above it shows.
constexpr int kLowestDialogueTop = 17;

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

  con.resetRegion();
  con.clear();
  con.locate(2, 1);
  con.printLine("Comments are records of changes made in the ILS data for test materials.");
  con.printLine("Enter the letter that identifies the material to which the comment applies:");
  con.printLine("Material        Description");
  for (int m = 1; m <= s.matCount; ++m) {
    con.moveToColumn(5);
    con.printLine(materialLetter(m) + "    " + s.matDescription(m));
  }
  con.newLine();
  con.printLine(std::string(79, '-'));
  const int e = std::min(con.row(), kLowestDialogueTop);
  con.setRegion(e, 24);
  if (con.row() != e) con.clear();

  for (;;) {
    con.print("Comment on material: ");
    const int m = readMaterialLetter(con, s.matCount);
    const int r0 = con.row(), c0 = con.column();
    con.printLine(s.matComment(m));
    while (askYesNo(con, "Is the above comment O.K.?") == 0) {
      con.newLine();
      con.printLine("Type the revised comment:");
      const std::string revised = breakCommentLines(readStorableLine(con, ""));
      if (revised != s.matComment(m)) {
        s.matComment(m) = revised;
        s.commentsChanged = true;
      }
      // Clear below the material's line and show that line again, in case typing scrolled it.
      con.setRegion(r0, 24);
      con.clear();
      con.locate(r0 - 1, 1);
      con.print("Comment on material: " + materialLetter(m));
      con.print(std::string(kCols - con.column(), ' '));
      con.locate(r0, c0);
      con.printLine(revised);
      con.newLine();
    }
    con.setRegion(e, 24);
    con.clear();
    if (askYesNo(con, "Are you finished entering comments?") != 0) break;
    con.newLine();
  }
  con.resetRegion();
  con.clear();
  saveComments(con, s);
}

}  // namespace ils
