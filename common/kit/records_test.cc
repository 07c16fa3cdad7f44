#include "common/kit/records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ils {
namespace {

TEST(RecordWriter, WritesFieldsCommaSeparatedWithCrLfAndEndByte) {
  RecordWriter w;
  w.text("Copper in steel");
  w.integer(2);
  w.integer(3);
  w.integer(2);
  w.integer(-1);
  w.endRecord();
  w.text("Material A  ");
  w.integer(0);
  w.endRecord();
  w.single(12.5f);
  w.text("12.5        ");
  w.endRecord();
  w.single(999999.0f);
  w.text("   - - - -  ");
  w.endRecord();
  EXPECT_EQ(w.finish(),
            "\"Copper in steel\",2,3,2,-1\r\n"
            "\"Material A  \",0\r\n"
            "12.5,\"12.5        \"\r\n"
            "999999,\"   - - - -  \"\r\n"
            "\x1a");
}

TEST(RecordWriter, NumbersInFileFormWithoutBlanks) {
  RecordWriter w;
  w.single(0.001f);
  w.single(-3.25f);
  w.single(1.2345678e7f);
  w.endRecord();
  w.dbl(1.0 / 3.0);
  w.dbl(2.8);
  w.dbl(1.5e-12);
  w.dbl(1.5e-18);
  w.dbl(0.0);
  w.endRecord();
  w.integer(9999);
  w.integer(-1);
  w.integer(0);
  w.endRecord();
  EXPECT_EQ(w.finish(),
            ".001,-3.25,1.234568E+07\r\n"
            ".3333333333333333,2.8,.0000000000015,1.5D-18,0\r\n"
            "9999,-1,0\r\n\x1a");
}

TEST(RecordWriter, TextIsWrittenExactlyAsHeldIncludingCarriageReturns) {
  RecordWriter w;
  w.text("first line\rsecond, with comma ");
  w.endRecord();
  w.text("");
  w.endRecord();
  EXPECT_EQ(w.finish(), "\"first line\rsecond, with comma \"\r\n\"\"\r\n\x1a");
}

TEST(RecordWriter, EmptyFileIsTheEndByteAlone) {
  RecordWriter w;
  EXPECT_EQ(w.finish(), "\x1a");
}

TEST(RecordReader, ReadsBackWhatTheWriterWrote) {
  RecordWriter w;
  w.text("Title, with comma");
  w.integer(-32768);
  w.integer(32767);
  w.endRecord();
  w.text("line\rbreak   ");
  w.endRecord();
  w.single(1.2345678e7f);
  w.single(-0.5f);
  w.dbl(1.0 / 3.0);
  w.dbl(1.5e-18);
  w.endRecord();
  std::string bytes = w.finish();

  RecordReader r(bytes, "T.ADM");
  std::string t1, t2;
  int16_t a = 0, b = 0;
  float f1 = 0, f2 = 0;
  double d1 = 0, d2 = 0;
  ASSERT_TRUE(r.text(t1));
  ASSERT_TRUE(r.integer(a));
  ASSERT_TRUE(r.integer(b));
  ASSERT_TRUE(r.text(t2));
  ASSERT_TRUE(r.single(f1));
  ASSERT_TRUE(r.single(f2));
  ASSERT_TRUE(r.dbl(d1));
  ASSERT_TRUE(r.dbl(d2));
  EXPECT_TRUE(r.atEnd());
  EXPECT_EQ(t1, "Title, with comma");
  EXPECT_EQ(a, -32768);
  EXPECT_EQ(b, 32767);
  EXPECT_EQ(t2, "line\rbreak   ");
  EXPECT_EQ(f1, 1.234568e7f);
  EXPECT_EQ(f2, -0.5f);
  EXPECT_EQ(d1, 1.0 / 3.0);  // 16 digits give the double back
  EXPECT_EQ(d2, 1.5e-18);
}

// Hand-written files: both exponent letters in either case, leading zeros, signs, LF-only
// line ends, no end byte, blanks around fields, unquoted texts.
TEST(RecordReader, AcceptsHandWrittenForms) {
  std::string bytes =
      "  \"A title\"  ,2,3\n"
      "0.5,+12.5,1.5E-18,1.5D-18,2.5d+03,7e1\n"
      "unquoted text  ,\"quoted\r\ntext\"\n"
      "1 2\n"
      "3.5,2.5,-0.5\n";
  RecordReader r(bytes, "H.STA");
  std::string title, u, q;
  int16_t i1 = 0, i2 = 0, j1 = 0, j2 = 0, h1 = 0, h2 = 0, h3 = 0;
  double d[6] = {};
  ASSERT_TRUE(r.text(title));
  ASSERT_TRUE(r.integer(i1));
  ASSERT_TRUE(r.integer(i2));
  for (double& x : d) ASSERT_TRUE(r.dbl(x)) << r.error();
  ASSERT_TRUE(r.text(u));
  ASSERT_TRUE(r.text(q));
  ASSERT_TRUE(r.integer(j1));
  ASSERT_TRUE(r.integer(j2));
  ASSERT_TRUE(r.integer(h1));  // whole numbers round an exact half to even
  ASSERT_TRUE(r.integer(h2));
  ASSERT_TRUE(r.integer(h3));
  EXPECT_TRUE(r.atEnd());
  EXPECT_EQ(title, "A title");
  EXPECT_EQ(i1, 2);
  EXPECT_EQ(i2, 3);
  EXPECT_EQ(d[0], 0.5);
  EXPECT_EQ(d[1], 12.5);
  EXPECT_EQ(d[2], 1.5e-18);
  EXPECT_EQ(d[3], 1.5e-18);
  EXPECT_EQ(d[4], 2500.0);
  EXPECT_EQ(d[5], 70.0);
  EXPECT_EQ(u, "unquoted text");
  EXPECT_EQ(q, "quoted\r\ntext");
  EXPECT_EQ(j1, 1);
  EXPECT_EQ(j2, 2);
  EXPECT_EQ(h1, 4);
  EXPECT_EQ(h2, 2);
  EXPECT_EQ(h3, 0);
}

TEST(RecordReader, SingleIsTheFloatNearestTheText) {
  RecordReader r("0.1,1.234568E+07,.001\r\n", "S.DTA");
  float a = 0, b = 0, c = 0;
  ASSERT_TRUE(r.single(a));
  ASSERT_TRUE(r.single(b));
  ASSERT_TRUE(r.single(c));
  EXPECT_EQ(a, 0.1f);
  EXPECT_EQ(b, 12345680.0f);
  EXPECT_EQ(c, 0.001f);
}

TEST(RecordReader, EndByteEndsTheData) {
  RecordReader r("1,2\r\n\x1a" "3,4\r\n", "E.CMT");
  int16_t a = 0, b = 0, c = 0;
  ASSERT_TRUE(r.integer(a));
  ASSERT_TRUE(r.integer(b));
  EXPECT_TRUE(r.atEnd());
  EXPECT_FALSE(r.integer(c));
  EXPECT_EQ(r.error(), "E.CMT:2: number expected");
}

// What each corrupt file reports: the field is read as `kind` after `before` good integer
// fields.
struct Corrupt {
  const char* bytes;
  int before;
  char kind;  // 'i' integer, 's' single, 'd' double, 't' text, 'e' atEnd
  const char* error;
};

TEST(RecordReader, ReportsWhereAndWhatOnCorruptFiles) {
  const Corrupt cases[] = {
      {"1,2\r\n3\r\n", 3, 'i', "C.STA:3: number expected"},                // cut short
      {"1,2\r\n3", 3, 's', "C.STA:2: number expected"},                    // cut mid-record
      {"1,2\r\n\"abc\",4\r\n", 2, 'i', "C.STA:2: number expected"},        // text for number
      {"1\r\nabc\r\n", 1, 'd', "C.STA:2: number expected"},
      {"1\r\n12abc\r\n", 1, 'i', "C.STA:2: number expected"},             // junk in number
      {"1\r\n40000\r\n", 1, 'i', "C.STA:2: whole number from -32768 to 32767 expected"},
      {"1\r\n1E+39\r\n", 1, 's', "C.STA:2: number out of range"},
      {"1\r\n1D+400\r\n", 1, 'd', "C.STA:2: number out of range"},
      {"1\r\n\"never closed\r\n", 1, 't', "C.STA:2: closing double quote expected"},
      {"1\r\n\"cut\x1a\"\r\n", 1, 't', "C.STA:2: closing double quote expected"},
      {"1\r\n\"He said \"hi\"\"\r\n", 1, 't', "C.STA:2: comma or line end expected after a text"},
      {"1\r\n\r\n", 1, 't', "C.STA:3: text expected"},
      {"1\r\n2\r\n", 1, 'e', "C.STA:2: end of file expected"},
      {"1\r\n-\r\n", 1, 'i', "C.STA:2: number expected"},
      {"1\r\n.\r\n", 1, 'i', "C.STA:2: number expected"},
      {"1\r\n1E\r\n", 1, 'd', "C.STA:2: number expected"},
      {"1\r\n1.2.3\r\n", 1, 'd', "C.STA:2: number expected"},
      {"1\r\n,\r\n", 1, 'i', "C.STA:2: number expected"},
  };
  for (const Corrupt& c : cases) {
    SCOPED_TRACE(c.bytes);
    RecordReader r(c.bytes, "C.STA");
    int16_t v = 0;
    for (int i = 0; i < c.before; ++i) ASSERT_TRUE(r.integer(v)) << r.error();
    bool ok = true;
    float f = 0;
    double d = 0;
    std::string t;
    switch (c.kind) {
      case 'i': ok = r.integer(v); break;
      case 's': ok = r.single(f); break;
      case 'd': ok = r.dbl(d); break;
      case 't': ok = r.text(t); break;
      default: ok = r.atEnd(); break;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(r.error(), c.error);
  }
}

}  // namespace
}  // namespace ils
