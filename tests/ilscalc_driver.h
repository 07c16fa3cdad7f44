// Drives ilscalc on a PtySession through the dialogues the scenarios share, checking each
// screen on the way by row and column. Every step uses ASSERT, so call them inside
// ASSERT_NO_FATAL_FAILURE.
#pragma once

#include <string>
#include <string_view>

#include "tests/pty_session.h"

namespace ils {

class IlscalcDriver {
 public:
  explicit IlscalcDriver(PtySession& pty) : pty_(pty) {}

  // The data directory (typed as given; "" for the current one), no listing, the file name.
  void startUp(std::string_view dir, std::string_view name);
  // Initial Menu "create", then the reference study's title and counts without duplicates,
  // its material and laboratory names and its coordinator; ends at the verification question.
  void createWithNames();
  // Initial Menu "create" of a small study without names (ends at the verification question).
  void createPlain(std::string_view title, int mats, int labs, int reps);
  void answerVerify(bool verify);
  // Waits for the Main Menu with its title lines.
  void expectMainMenu();
  // Picks an item of the menu on screen by its key and confirms it.
  void choose(char key);
  // Waits for `question` anywhere on screen and answers Y or N.
  void answer(std::string_view question, bool yes);

  // From the Main Menu: sequential input of `count` results typed in one go, before the
  // program asks for them (as pasted, lines ending in CR LF), then "x exit", no comments, and
  // the results stored. Returns at once; the keys end the timed pauses they meet.
  void typeAhead(const char* const* results, int count);
  // Main Menu "input ILS data" -> sequential input of the whole reference study with
  // verification on (one cell typed wrong, one forbidden character, one cell re-entered).
  void typeReferenceStudy();
  // Data Input Menu "correct individual data": the result typed wrong by typeReferenceStudy
  // (laboratory 3, material B, replicate 1) gets its right value; replicate 2 is kept.
  void correctTypedResult();
  // Data Input Menu "x exit": comments (the reference comment on material B when `comment`),
  // then stores the results (when `store`). Ends at the Main Menu.
  void leaveDataInput(bool comment, bool store);
  // Main Menu "calculate statistics": all materials, no viewing, statistics stored on leaving.
  void calculateAndStore();

  PtySession& pty() { return pty_; }

  // The comment typed on material B, and as stored (a line break in place of the blank
  // nearest before its 80th character).
  static constexpr const char* kComment =
      "Lab 3, replicate 1 of material B was typed as 21.6 and corrected to 12.6 from the lab's "
      "own report.";
  static constexpr const char* kCommentStored =
      "Lab 3, replicate 1 of material B was typed as 21.6 and corrected to 12.6 from\r"
      "the lab's own report.";

 private:
  PtySession& pty_;
};

}  // namespace ils
