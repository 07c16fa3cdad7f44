#include "ilscalc/entry/edit_comments.h"

#include <gtest/gtest.h>

#include "ilscalc/entry/entry_test_util.h"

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
  EXPECT_EQ(s.fileOk, -1);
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

TEST(EditComments, ManyMaterialsLeaveRoomForTheDialogue) {
  Study s = smallStudy(20, 1, 2);
  ScriptedConsole con({"t"});
  EXPECT_FALSE(runUntilSpent([&] { editComments(con, s); }));
  EXPECT_EQ(con.screen().regionTop(), 17);
  EXPECT_EQ(con.screen().rowTrimmed(17), "Comment on material: T");
  EXPECT_EQ(con.screen().rowTrimmed(18), "     (no comment)");
  EXPECT_EQ(con.screen().rowTrimmed(19), "Is the above comment O.K.? (Y or N) ->");
}

}  // namespace
}  // namespace ils
