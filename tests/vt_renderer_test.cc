#include "common/platform/vt_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "common/console/screen.h"
#include "common/platform/cp437.h"
#include "tests/vt_screen.h"

namespace ils {
namespace {

Frame frameOf(const Screen& s) {
  return {s.cells(), kRows, kCols, s.cursorRow(), s.cursorCol(), s.cursorVisible()};
}

// What a UTF-8 terminal should show for a row of cells.
std::string shown(std::span<const uint8_t> cells, int row) {
  std::string out;
  for (int c = 0; c < kCols; ++c) {
    uint8_t v = cells[(row - 1) * kCols + c];
    appendUtf8(out, v == 0 ? U' ' : cp437ToUnicode(v));
  }
  return out;
}

void expectSame(const VtScreen& vt, const Frame& f) {
  for (int r = 1; r <= kRows; ++r) ASSERT_EQ(vt.text(r, 1, kCols), shown(f.cells, r)) << "row " << r;
  EXPECT_EQ(vt.cursorVisible(), f.cursorVisible);
  if (f.cursorVisible) {
    EXPECT_EQ(vt.cursorRow(), f.cursorRow);
    EXPECT_EQ(vt.cursorCol(), f.cursorCol);
  }
  EXPECT_TRUE(vt.unknown().empty()) << vt.unknown().front();
}

// A menu box of the kind every screen shows, with the arrow and the mark.
void drawSample(Screen& s) {
  s.locate(4, 24);
  s.print(std::string(1, '\xc9') + std::string(31, '\xcd') + '\xbb');
  for (int r = 5; r <= 12; ++r) {
    s.locate(r, 24);
    s.print("\xba");
    s.locate(r, 56);
    s.print("\xba");
  }
  s.locate(13, 24);
  s.print(std::string(1, '\xc8') + std::string(31, '\xcd') + '\xbc');
  s.locate(6, 27);
  s.print(std::string(26, '\xc4'));
  s.locate(8, 27);
  s.print("C)reate new ILS data files \x1a \xaf");
  s.locate(11, 27);
  s.print(" C  R  -> ");
}

TEST(VtRenderer, FirstFrameShowsTheScreenInUnicode) {
  Screen s;
  drawSample(s);
  VtRenderer r(true);
  r.resize(25, 80);
  VtScreen vt;
  vt.feed(r.render(frameOf(s)));
  expectSame(vt, frameOf(s));
  EXPECT_EQ(vt.text(4, 24, 3), "╔══");
  EXPECT_EQ(vt.text(4, 56, 1), "╗");
  EXPECT_EQ(vt.text(7, 24, 1), "║");
  EXPECT_EQ(vt.text(13, 24, 2), "╚═");
  EXPECT_EQ(vt.text(13, 56, 1), "╝");
  EXPECT_EQ(vt.text(6, 27, 2), "──");
  EXPECT_EQ(vt.text(8, 27, 30), "C)reate new ILS data files → »");
  EXPECT_EQ(vt.cursorRow(), 11);
  EXPECT_EQ(vt.cursorCol(), 37);
}

TEST(VtRenderer, AsciiStandInsOutsideUtf8) {
  Screen s;
  drawSample(s);
  VtRenderer r(false);
  std::string out = r.render(frameOf(s));
  for (char c : out) ASSERT_LT(static_cast<unsigned char>(c), 0x80);
  VtScreen vt;
  vt.feed(out);
  EXPECT_EQ(vt.text(4, 24, 3), "+==");
  EXPECT_EQ(vt.text(4, 56, 1), "+");
  EXPECT_EQ(vt.text(7, 24, 1), "|");
  EXPECT_EQ(vt.text(13, 56, 1), "+");
  EXPECT_EQ(vt.text(6, 27, 2), "--");
  EXPECT_EQ(vt.text(8, 27, 30), "C)reate new ILS data files > >");
}

TEST(VtRenderer, SendsOnlyWhatChanged) {
  Screen s;
  s.locate(4, 5);
  s.print("Number of laboratories? ");
  VtRenderer r(true);
  VtScreen vt;
  vt.feed(r.render(frameOf(s)));
  EXPECT_EQ(r.render(frameOf(s)), "");  // nothing changed, nothing sent

  s.print("7");  // one key typed into the field: the echo lands where the cursor already is
  std::string out = r.render(frameOf(s));
  EXPECT_EQ(out, "7");
  vt.feed(out);
  expectSame(vt, frameOf(s));

  // A box character typed far from the cursor: one move, the character, the way back.
  s.locate(20, 70);
  s.print("\xcd");
  s.locate(4, 30);
  out = r.render(frameOf(s));
  EXPECT_LT(out.size(), 64u);
  vt.feed(out);
  expectSame(vt, frameOf(s));
}

TEST(VtRenderer, TypingIntoAFieldOfABusyScreenSendsFewBytes) {
  Screen s;
  drawSample(s);
  s.locate(20, 1);
  s.print("Result for laboratory 12, replicate 2: ");
  VtRenderer r(true);
  VtScreen vt;
  vt.feed(r.render(frameOf(s)));
  for (char c : std::string("12.345")) {
    s.print(std::string(1, c));
    std::string out = r.render(frameOf(s));
    EXPECT_LT(out.size(), 64u);
    vt.feed(out);
  }
  s.print("\b");  // not a backspace on the virtual screen: a cell, so it must show as a glyph
  vt.feed(r.render(frameOf(s)));
  expectSame(vt, frameOf(s));
}

TEST(VtRenderer, RandomChangesKeepTheTerminalInStep) {
  // Every byte value, the last column and the last cell, the cursor shown and hidden.
  std::mt19937 rng(7);
  std::array<uint8_t, kRows * kCols> cells;
  cells.fill(' ');
  VtRenderer r(true);
  r.resize(25, 80);
  VtScreen vt;
  for (int step = 0; step < 300; ++step) {
    int changes = static_cast<int>(rng() % 40);
    for (int i = 0; i < changes; ++i) {
      size_t at = rng() % 3 == 0 ? (rng() % kRows) * kCols + kCols - 1 : rng() % cells.size();
      cells[at] = static_cast<uint8_t>(rng());
    }
    if (step % 50 == 0) cells.back() = 'Z';
    Frame f{cells, kRows, kCols, static_cast<int>(rng() % kRows) + 1,
            static_cast<int>(rng() % kCols) + 1, rng() % 4 != 0};
    vt.feed(r.render(f));
    expectSame(vt, f);
    if (HasFatalFailure()) return;
  }
}

TEST(VtRenderer, TooSmallShowsANoticeUntilEnlarged) {
  Screen s;
  drawSample(s);
  VtRenderer r(true);
  r.resize(24, 80);
  VtScreen small(24, 80);
  small.feed(r.render(frameOf(s)));
  EXPECT_TRUE(r.tooSmall());
  EXPECT_EQ(small.text(1, 1, 62), "Please enlarge the terminal to at least 80 columns by 25 rows.");
  EXPECT_EQ(small.text(3, 1, 34), "It now has 80 columns and 24 rows.");
  EXPECT_FALSE(small.cursorVisible());
  s.locate(20, 1);
  s.print("more text");
  EXPECT_EQ(r.render(frameOf(s)), "");  // the notice stays while the terminal is too small

  // Narrower still: the notice is wrapped at blanks to the width it has.
  r.resize(20, 40);
  VtScreen narrow(20, 40);
  narrow.feed(r.render(frameOf(s)));
  EXPECT_EQ(narrow.rowTrimmed(1), "Please enlarge the terminal to at least");
  EXPECT_EQ(narrow.rowTrimmed(2), "80 columns by 25 rows.");

  // Enlarged: the whole screen comes back, as it is now.
  r.resize(25, 80);
  std::string out = r.render(frameOf(s));
  EXPECT_FALSE(r.tooSmall());
  VtScreen big;
  big.feed("garbage left on the terminal");
  big.feed(out);
  expectSame(big, frameOf(s));
}

TEST(VtRenderer, ResizeAndInvalidateRedrawEverything) {
  Screen s;
  drawSample(s);
  VtRenderer r(true);
  VtScreen vt;
  vt.feed(r.render(frameOf(s)));

  r.resize(30, 100);  // larger than needed: the screen sits at the top left
  VtScreen larger(30, 100);
  larger.feed("stale\r\nstale");
  larger.feed(r.render(frameOf(s)));
  EXPECT_EQ(larger.text(4, 24, 1), "╔");
  EXPECT_EQ(larger.text(1, 1, 5), "     ");
  EXPECT_EQ(larger.text(26, 1, 100), std::string(100, ' '));

  r.invalidate();  // for instance after the program was suspended and resumed
  VtScreen fresh;
  fresh.feed("stale");
  fresh.feed(r.render(frameOf(s)));
  expectSame(fresh, frameOf(s));
}

}  // namespace
}  // namespace ils
