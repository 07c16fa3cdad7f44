#include "ilscalc/entry/edit_comments.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ilscalc/entry/entry_test_util.h"
#include "ilscalc/shell/study_io.h"

namespace ils {
namespace {

std::string words(int wordLength, int totalLength) {
  std::string s;
  while (static_cast<int>(s.size()) < totalLength) {
    s += std::string(wordLength, 'w');
    s += ' ';
  }
  return s.substr(0, totalLength);
}

std::string withBreaks(std::string s, std::initializer_list<int> positions) {
  for (int p : positions) s[p - 1] = '\r';
  return s;
}

TEST(BreakCommentLines, TableOfCases) {
  const std::string w170 = words(6, 170);   // blanks at 7, 14, ...
  const std::string longWord = std::string(100, 'x') + " tail words";
  const std::string middle = "ab " + std::string(90, 'x') + " cd";
  const std::string sentence80 = words(4, 75) + "abcde";  // last blank at 75
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"     (no comment)", "     (no comment)"},
      {words(3, 79), words(3, 79)},
      // Exactly 80 characters with a blank at 80: the break replaces it.
      {std::string(79, 'a') + " ", std::string(79, 'a') + "\r"},
      // Exactly 80 characters reach the first boundary, so they are broken too.
      {sentence80, withBreaks(sentence80, {75})},
      // The last blank at or before 80, then at or before that break + 80.
      {w170, withBreaks(w170, {77, 154})},
      // A word longer than a line stays whole; the break goes to the blank after it.
      {longWord, withBreaks(longWord, {101})},
      {middle, withBreaks(middle, {3, 94})},
      // No blank at all: nothing to replace.
      {std::string(120, 'z'), std::string(120, 'z')},
  };
  for (const Case& c : cases) EXPECT_EQ(breakCommentLines(c.in), c.out) << c.in;
}

TEST(BreakCommentLines, LinesStayShorterThan80) {
  const std::string out = breakCommentLines(words(9, 255));
  size_t start = 0;
  for (size_t p = out.find('\r'); p != std::string::npos; p = out.find('\r', start)) {
    EXPECT_LT(p - start, 80u);
    start = p + 1;
  }
  EXPECT_LT(out.size() - start, 80u);
}

std::string cmtFile(std::initializer_list<std::string> comments) {
  std::string b;
  for (const std::string& c : comments) b += "\"" + c + "\"\r\n";
  return b + "\x1a";
}

TEST(EditComments, ScreenAndKeepingTheOldComment) {
  {
    Study s = smallStudy(2, 1, 2);
    ScriptedConsole con({"c", "a"});
    EXPECT_FALSE(runUntilSpent([&] { editComments(con, s); }));
    const Screen& sc = con.screen();
    EXPECT_EQ(sc.rowTrimmed(1), "");
    EXPECT_EQ(sc.rowTrimmed(2),
              "Comments are records of changes made in the ILS data for test materials.");
    EXPECT_EQ(sc.rowTrimmed(3),
              "Enter the letter that identifies the material to which the comment applies:");
    EXPECT_EQ(sc.rowTrimmed(4), "Material        Description");
    EXPECT_EQ(sc.rowTrimmed(5), "    A    Material A");
    EXPECT_EQ(sc.rowTrimmed(6), "    B    Material B");
    EXPECT_EQ(sc.rowTrimmed(7), "");
    EXPECT_EQ(sc.rowTrimmed(8), std::string(79, '-'));
    EXPECT_EQ(sc.rowTrimmed(9), "Comment on material: A");
    EXPECT_EQ(sc.rowTrimmed(10), "     (no comment)");
    EXPECT_EQ(sc.rowTrimmed(11), "Is the above comment O.K.? (Y or N) ->");
    EXPECT_EQ(sc.regionTop(), 9);
    EXPECT_EQ(con.beeps(), 1);
  }
  // Yes at once keeps the comment and still writes the comments file.
  Study s = smallStudy(2, 1, 2);
  ScriptedConsole con({"a", "y", "y"});
  ASSERT_TRUE(runUntilSpent([&] { editComments(con, s); }));
  EXPECT_EQ(con.memFiles().read("STUDY1.CMT"),
            cmtFile({"     (no comment)", "     (no comment)"}));
  EXPECT_FALSE(s.commentsChanged);
  EXPECT_EQ(con.screen().regionTop(), 1);
  EXPECT_EQ(con.screen().regionBottom(), 25);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(con.screen().rowTrimmed(r), "") << r;
}

TEST(EditComments, RevisedCommentIsShownAgainAndStored) {
  const std::vector<Typed> keys = {"b", "n", "Checked lab 3 results", Key::Enter};
  {
    Study s = smallStudy(2, 1, 2);
    ScriptedConsole con(keys);
    EXPECT_FALSE(runUntilSpent([&] { editComments(con, s); }));
    const Screen& sc = con.screen();
    EXPECT_EQ(sc.rowTrimmed(9), "Comment on material: B");
    EXPECT_EQ(sc.rowTrimmed(10), "Checked lab 3 results");
    EXPECT_EQ(sc.rowTrimmed(11), "");
    EXPECT_EQ(sc.rowTrimmed(12), "Is the above comment O.K.? (Y or N) ->");
    EXPECT_EQ(sc.rowTrimmed(13), "");
  }
  {
    Study s = smallStudy(2, 1, 2);
    std::vector<Typed> more = keys;
    for (Typed k : std::vector<Typed>{"y", "n", "a"}) more.push_back(k);
    ScriptedConsole con(more);
    EXPECT_FALSE(runUntilSpent([&] { editComments(con, s); }));
    const Screen& sc = con.screen();
    EXPECT_EQ(sc.rowTrimmed(9), "Are you finished entering comments? (Y or N) -> N");
    EXPECT_EQ(sc.rowTrimmed(10), "Comment on material: A");
    EXPECT_EQ(sc.rowTrimmed(11), "     (no comment)");
  }
  Study s = smallStudy(2, 1, 2);
  std::vector<Typed> all = keys;
  for (Typed k : std::vector<Typed>{"y", "y"}) all.push_back(k);
  ScriptedConsole con(all);
  ASSERT_TRUE(runUntilSpent([&] { editComments(con, s); }));
  EXPECT_EQ(s.matComment(2), "Checked lab 3 results");
  EXPECT_EQ(con.memFiles().read("STUDY1.CMT"),
            cmtFile({"     (no comment)", "Checked lab 3 results"}));
  EXPECT_FALSE(s.commentsChanged);  // written
}

TEST(EditComments, LaterMaterialKeepsItsLineWhenRevised) {
  Study s = smallStudy(2, 1, 2);
  ScriptedConsole con({"a", "y", "n", "b", "n", "Second", Key::Enter});
  EXPECT_FALSE(runUntilSpent([&] { editComments(con, s); }));
  EXPECT_EQ(con.screen().rowTrimmed(10), "Comment on material: B");
  EXPECT_EQ(con.screen().rowTrimmed(11), "Second");
  EXPECT_EQ(con.screen().rowTrimmed(13), "Is the above comment O.K.? (Y or N) ->");
}

TEST(EditComments, CommentsFileReplacesTheCommentsInMemory) {
  Study s = smallStudy(2, 1, 2);
  s.matComment(1) = "old in memory";
  ScriptedConsole con({"a"});
  con.memFiles().put("STUDY1.CMT", cmtFile({"From file A", "From file B"}));
  EXPECT_FALSE(runUntilSpent([&] { editComments(con, s); }));
  EXPECT_EQ(con.screen().rowTrimmed(10), "From file A");
  EXPECT_EQ(s.matComment(2), "From file B");
  EXPECT_TRUE(s.fileOk);
}

TEST(EditComments, UnsavedCommentsAreNotReplacedByTheFile) {
  Study s = smallStudy(1, 1, 2);
  s.matComment(1) = "typed, save failed";
  s.commentsChanged = true;
  ScriptedConsole con({"a", "y", "y"});
  con.memFiles().put("STUDY1.CMT", cmtFile({"older"}));
  ASSERT_TRUE(runUntilSpent([&] { editComments(con, s); }));
  EXPECT_EQ(con.memFiles().read("STUDY1.CMT"), cmtFile({"typed, save failed"}));
}

TEST(EditComments, DoubleQuoteIsRefusedAndAskedAgain) {
  {
    // The refusal, then the request again, and the line is typed below it.
    Study s = smallStudy(1, 1, 2);
    ScriptedConsole con({"a", "n", "say \"hi\"", Key::Enter});
    EXPECT_FALSE(runUntilSpent([&] { editComments(con, s); }));
    const Screen& sc = con.screen();
    EXPECT_EQ(sc.rowTrimmed(10), "Is the above comment O.K.? (Y or N) -> N");
    EXPECT_EQ(sc.rowTrimmed(11), "Type the revised comment:");
    EXPECT_EQ(sc.rowTrimmed(12), "say \"hi\"");
    EXPECT_EQ(sc.rowTrimmed(13), kNoQuoteMessage);
    EXPECT_EQ(sc.rowTrimmed(14), "Type the revised comment:");
    EXPECT_EQ(sc.rowTrimmed(15), "");
    EXPECT_EQ(con.row(), 15);
    EXPECT_EQ(con.column(), 1);
  }
  Study s = smallStudy(1, 1, 2);
  ScriptedConsole con({"a", "n", "say \"hi\"", Key::Enter, "say 'hi'", Key::Enter, "y", "y"});
  ASSERT_TRUE(runUntilSpent([&] { editComments(con, s); }));
  EXPECT_EQ(s.matComment(1), "say 'hi'");
  EXPECT_EQ(con.memFiles().read("STUDY1.CMT"), cmtFile({"say 'hi'"}));
}

TEST(EditComments, LongCommentIsStoredWithItsLineBreaks) {
  Study s = smallStudy(1, 1, 2);
  const std::string typed = words(6, 100);
  ScriptedConsole con({"a", "n", typed, Key::Enter, "y", "y"});
  ASSERT_TRUE(runUntilSpent([&] { editComments(con, s); }));
  const std::string stored = withBreaks(typed, {77});
  EXPECT_EQ(s.matComment(1), stored);
  EXPECT_EQ(con.memFiles().read("STUDY1.CMT"), cmtFile({stored}));
}

// The letter at column 5, four blanks, the identity: an identity too long for the rest of the
// row goes on to column 1 of the next row by itself.
TEST(EditComments, LongIdentityLeavesTheLetterAtColumn5) {
  struct Case {
    int len;
    int bRow;  // the row of material B
  };
  for (const Case c : {Case{71, 6}, Case{72, 7}, Case{80, 7}}) {
    Study s = smallStudy(2, 1, 2);
    const std::string id(c.len, 'i');
    s.matDescription(1) = id;
    ScriptedConsole con;
    EXPECT_FALSE(runUntilSpent([&] { editComments(con, s); }));
    const Screen& sc = con.screen();
    if (c.bRow == 6) {
      EXPECT_EQ(sc.row(5), "    A    " + id) << c.len;
    } else {
      EXPECT_EQ(sc.rowTrimmed(5), "    A") << c.len;
      EXPECT_EQ(sc.rowTrimmed(6), id) << c.len;
    }
    EXPECT_EQ(sc.rowTrimmed(c.bRow), "    B    Material B") << c.len;
    EXPECT_EQ(sc.rowTrimmed(c.bRow + 1), "") << c.len;
    EXPECT_EQ(sc.rowTrimmed(c.bRow + 2), std::string(79, '-')) << c.len;
    EXPECT_EQ(sc.rowTrimmed(c.bRow + 3), "Comment on material:") << c.len;
  }
}

// While the user chooses, every material of the list is in sight, the dialogue below it; once
// chosen, a material whose comment would start below row 19 is dealt with from row 18 over the
// end of the list, and the list is whole again for the next choice.
TEST(EditComments, EveryListedMaterialStaysInSightWhileChoosing) {
  for (int n : {11, 13, 15, 17}) {
    const int e = n + 7;  // the row after the dashes
    auto checkList = [&](const Screen& sc) {
      for (int m = 1; m <= n; ++m)
        EXPECT_EQ(sc.rowTrimmed(4 + m), "    " + materialLetter(m) + "    Material " +
                                            materialLetter(m))
            << n << " " << m;
      EXPECT_EQ(sc.rowTrimmed(e - 1), std::string(79, '-')) << n;
    };
    {
      Study s = smallStudy(n, 1, 2);
      ScriptedConsole con;
      EXPECT_FALSE(runUntilSpent([&] { editComments(con, s); }));
      checkList(con.screen());
      EXPECT_EQ(con.screen().regionTop(), e) << n;
      EXPECT_EQ(con.screen().rowTrimmed(e), "Comment on material:") << n;
    }
    const std::string last = materialLetter(n);
    {
      Study s = smallStudy(n, 1, 2);
      ScriptedConsole con({last});
      EXPECT_FALSE(runUntilSpent([&] { editComments(con, s); }));
      const Screen& sc = con.screen();
      const int top = e + 1 <= 19 ? e : 18;
      EXPECT_EQ(sc.rowTrimmed(top), "Comment on material: " + last) << n;
      EXPECT_EQ(sc.rowTrimmed(top + 1), "     (no comment)") << n;
      EXPECT_EQ(sc.rowTrimmed(top + 2), "Is the above comment O.K.? (Y or N) ->") << n;
    }
    {
      // A revision, then the next choice.
      Study s = smallStudy(n, 1, 2);
      ScriptedConsole con({last, "n", "Lab 1 retested", Key::Enter, "y", "n"});
      EXPECT_FALSE(runUntilSpent([&] { editComments(con, s); }));
      const Screen& sc = con.screen();
      checkList(sc);
      if (e < 24) {
        EXPECT_EQ(sc.rowTrimmed(e), "Are you finished entering comments? (Y or N) -> N") << n;
      }
      // On the bottom row the prompt follows the answered question by scrolling it away.
      EXPECT_EQ(sc.rowTrimmed(std::min(e + 1, 24)), "Comment on material:") << n;
      EXPECT_EQ(s.matComment(n), "Lab 1 retested");
    }
  }
}

// A list longer than the screen scrolls up; the dialogue stays on the bottom row while the user
// chooses, so no material is covered, and is dealt with from row 18 once one is chosen.
TEST(EditComments, ListLongerThanTheScreen) {
  Study s = smallStudy(20, 1, 2);
  {
    ScriptedConsole con;
    EXPECT_FALSE(runUntilSpent([&] { editComments(con, s); }));
    const Screen& sc = con.screen();
    EXPECT_EQ(sc.rowTrimmed(2), "    A    Material A");
    EXPECT_EQ(sc.rowTrimmed(21), "    T    Material T");
    EXPECT_EQ(sc.rowTrimmed(23), std::string(79, '-'));
    EXPECT_EQ(sc.rowTrimmed(24), "Comment on material:");
  }
  ScriptedConsole con({"t"});
  EXPECT_FALSE(runUntilSpent([&] { editComments(con, s); }));
  EXPECT_EQ(con.screen().rowTrimmed(18), "Comment on material: T");
  EXPECT_EQ(con.screen().rowTrimmed(19), "     (no comment)");
  EXPECT_EQ(con.screen().rowTrimmed(20), "Is the above comment O.K.? (Y or N) ->");
}

}  // namespace
}  // namespace ils
