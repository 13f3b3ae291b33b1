/*
 * Pins the exact text that the drawing helpers append to a content stream string. Number
 * formatting is held against printf first, because the strings expected of lines, rectangles, hair
 * crosses and circles rest on its two-decimal rounding. The shape tests then compare operators,
 * operand order and the trailing space, so a change in any of them shows up as a string mismatch.
 */
#include "composer/layout/draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace pagrino {
namespace {

TEST(AppendFixed, RoundsLikePrintf) {
  struct Case {
    double v;
    int decimals;
    const char* want;
  };
  const Case cases[] = {
      {0.125, 2, "0.12"}, // exact tie: to even
      {0.375, 2, "0.38"}, // exact tie: to even
      {2.675, 2, "2.67"}, // binary value lies below the tie
      {1.005, 2, "1.00"},
      {0.5, 0, "0"},
      {1.5, 0, "2"},
      {1, 2, "1.00"},
      {-1.5, 2, "-1.50"},
      {-0.001, 2, "-0.00"}, // printf keeps the sign
      {588.448, 5, "588.44800"},
      {16.184 * 3, 2, "48.55"},
      {static_cast<double>(140 / 255.0f), 2, "0.55"},
      {static_cast<double>(1.0f), 2, "1.00"},
      {123456789.0, 2, "123456789.00"},
      {1e300, 2, nullptr}, // compared with snprintf below
  };
  for (const Case& c : cases) {
    // Starting from "x" proves that the text is appended and what the buffer already held
    // survives.
    std::string buf = "x";
    AppendFixed(buf, c.v, c.decimals);
    std::string want = "x";
    if (c.want) {
      want += c.want;
    } else {
      // 1e300 with two decimals takes 304 characters and the terminator, hence a buffer this
      // large.
      char tmp[400];
      std::snprintf(tmp, sizeof tmp, "%.*f", c.decimals, c.v);
      want += tmp;
    }
    EXPECT_EQ(buf, want) << c.v;
  }
}

TEST(AppendFixed, AgreesWithPrintfOnManyValues) {
  char tmp[64];
  for (int i = -2000; i <= 2000; ++i) {
    // Odd multiples of 1/8 are exact in binary and so true ties at two decimals: 1 / 8.0 = 0.125
    // gives 0.12. The second form gives values such as 0.015 (i = 10), whose rounding depends on
    // which side of the tie the stored double lies.
    for (double v : {i / 8.0, i / 1000.0 + 0.005, i * 0.1, i * 16.184}) {
      std::string buf;
      AppendFixed(buf, v, 2);
      std::snprintf(tmp, sizeof tmp, "%.2f", v);
      ASSERT_EQ(buf, tmp) << v;
      buf.clear();
      AppendFixed(buf, v, 5);
      std::snprintf(tmp, sizeof tmp, "%.5f", v);
      ASSERT_EQ(buf, tmp) << v;
    }
  }
}

// Values a few units in the last place from a decimal tie, and values spread over every
// magnitude, with each number of decimals that the content streams use.
TEST(AppendFixed, AgreesWithPrintfNextToTiesAndAtAnyMagnitude) {
  // The constant seed repeats the engine's sequence on each run, so a failure can be reproduced.
  std::mt19937_64 rng(12);
  std::vector<double> values;
  for (int i = 0; i < 20000; ++i) {
    const double places[] = {1, 1e2, 1e3, 1e5};
    // The cast comes before the subtraction, which would otherwise wrap in unsigned arithmetic.
    // The division puts the half just past 0, 2, 3 or 5 decimals: 1234.5 / 1e2 = 12.345, a tie at
    // two.
    const double tie = (static_cast<double>(rng() % 2000000) - 1000000 + 0.5) / places[rng() % 4];
    double v = tie;
    for (int step = 0; step < 3; ++step) {
      v = std::nextafter(v, 0.0);
    }
    for (int step = 0; step < 7; ++step, v = std::nextafter(v, 1e9)) {
      values.push_back(v);
    }
    values.push_back(std::ldexp(std::uniform_real_distribution<double>(-1, 1)(rng),
                                static_cast<int>(rng() % 80) - 40));
  }
  // These sit around 2^32, directly or once scaled: 42949.672955 times 1e5 is 4294967295.5.
  // Negative zero must keep its sign, and infinity and NaN must come out in printf's spelling.
  values.insert(values.end(), {4294967295.995, 4294967296.0, 42949.672955, -0.0, 0.0,
                               std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()});
  char tmp[400];
  for (double v : values) {
    for (int decimals : {0, 2, 3, 5}) {
      std::string buf;
      AppendFixed(buf, v, decimals);
      std::snprintf(tmp, sizeof tmp, "%.*f", decimals, v);
      // Hexfloat shows the exact double, as neighbours one step apart can look alike in decimal.
      ASSERT_EQ(buf, tmp) << std::hexfloat << v << " with " << decimals << " decimals";
    }
  }
}

TEST(Draw, ContentAreaAndBoxOutlines) {
  std::string buf;
  // Corners go in, but "re" takes a width and a height: 585 - 10 = 575 and 832 - 10 = 822.
  DrawRect(buf, Rect(10, 10, 585, 832), Green, std::nullopt, 0);
  DrawRect(buf, Rect(70, 70, 525, 772), Red, std::nullopt, 0);
  EXPECT_EQ(buf, "q 0.00 w 0.00 1.00 0.00 RG 10.00 10.00 575.00 822.00 re s Q "
                 "q 0.00 w 1.00 0.00 0.00 RG 70.00 70.00 455.00 702.00 re s Q ");
}

// The horizontal line at y comes first, then the vertical one at x, each spanning the box. The
// centre is taken for each coordinate by itself: (70 + 525) / 2 = 297.5 and (70 + 772) / 2 = 421.
TEST(Draw, HairCrosses) {
  const Rectangle box = Rect(70, 70, 525, 772);
  struct Case {
    double x, y;
    const char* want;
  };
  const Case cases[] = {
      // The top and left edges of the box.
      {70, 772,
       "q 0.00 w 0.00 0.00 0.00 RG 70.00 772.00 m 525.00 772.00 l s Q "
       "q 0.00 w 0.00 0.00 0.00 RG 70.00 70.00 m 70.00 772.00 l s Q "},
      // 0 stands for the centre.
      {0, 0,
       "q 0.00 w 0.00 0.00 0.00 RG 70.00 421.00 m 525.00 421.00 l s Q "
       "q 0.00 w 0.00 0.00 0.00 RG 297.50 70.00 m 297.50 772.00 l s Q "},
      {100.125, 0,
       "q 0.00 w 0.00 0.00 0.00 RG 70.00 421.00 m 525.00 421.00 l s Q "
       "q 0.00 w 0.00 0.00 0.00 RG 100.12 70.00 m 100.12 772.00 l s Q "},
  };
  for (const Case& c : cases) {
    std::string buf;
    DrawHairCross(buf, box, c.x, c.y);
    EXPECT_EQ(buf, c.want);
  }
}

TEST(Draw, LinesAndFills) {
  std::string buf;
  DrawLine(buf, SimpleColor{140 / 255.0f, 0.5f, 1}, LineJoinStyle::Round, 0.375, 1, 2, 3, 0.5);
  EXPECT_EQ(buf, "q 0.50 w 0.55 0.50 1.00 RG 1 j 0.38 1.00 m 2.00 3.00 l s Q ");
  buf.clear();
  // An absent colour or join writes no operator at all, so the graphics state in force applies.
  DrawLine(buf, std::nullopt, std::nullopt, 0, 0, 1, 1, 2);
  EXPECT_EQ(buf, "q 2.00 w 0.00 0.00 m 1.00 1.00 l s Q ");
  buf.clear();
  DrawRect(buf, Rect(1, 2, 4, 8), std::nullopt, LineJoinStyle::Bevel, 1);
  EXPECT_EQ(buf, "q 1.00 w 2 j 1.00 2.00 3.00 6.00 re s Q ");
  buf.clear();
  // The fill colour is also set for stroking, since "B" does both, and no line width is written.
  FillRectNoBorder(buf, Rect(10, 10, 585, 832), SimpleColor{1, 1, 0});
  EXPECT_EQ(buf, "q 1.00 1.00 0.00 RG 1.00 1.00 0.00 rg 10.00 10.00 575.00 822.00 re B Q ");
}

// The "cm" moves the origin to the centre, so the arcs are written around 0, 0. Their control
// points lie about 0.5523 of the radius out: 5 gives 2.76. The stroke's radius is 0.1 smaller,
// 4.90, and it follows the fill so that it is painted on top.
TEST(Draw, CircleIsFourArcsFilledThenStroked) {
  std::string buf;
  DrawCircle(buf, 100, 200, 5, Black, Red);
  EXPECT_EQ(buf, "q 1.00 0.00 0.00 rg 1 0 0 1 100.00 200.00 cm "
                 "5.00 0.00 m 5.00 2.76 2.76 5.00 0.00 5.00 c -2.76 5.00 -5.00 2.76 -5.00 0.00 c "
                 "-5.00 -2.76 -2.76 -5.00 0.00 -5.00 c 2.76 -5.00 5.00 -2.76 5.00 0.00 c f Q "
                 "q 0.00 0.00 0.00 RG 1 0 0 1 100.00 200.00 cm "
                 "4.90 0.00 m 4.90 2.71 2.71 4.90 0.00 4.90 c -2.71 4.90 -4.90 2.71 -4.90 0.00 c "
                 "-4.90 -2.71 -2.71 -4.90 0.00 -4.90 c 2.71 -4.90 4.90 -2.71 4.90 0.00 c s Q ");
  buf.clear();
  DrawCircle(buf, 0, 0, 1, Black, std::nullopt);
  // Searching backwards from position 0 makes this a prefix test: without a fill colour the output
  // opens with the stroke, at radius 1 - 0.1 = 0.90.
  EXPECT_EQ(buf.rfind("q 0.00 0.00 0.00 RG 1 0 0 1 0.00 0.00 cm 0.90 0.00 m ", 0), 0u);
  EXPECT_EQ(buf.find(" f Q "), std::string::npos);
}

} // namespace
} // namespace pagrino
