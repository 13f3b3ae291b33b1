#include "driver/upper.h"

#include <gtest/gtest.h>

#include <string>

namespace wendmark {
namespace {

TEST(UpperCase, SimpleMappingOverUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"qvx", "QVX"},
      {"rr8-01_x.y z", "RR8-01_X.Y Z"},
      {"ALREADY", "ALREADY"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"}, // été -> ÉTÉ
      {"stra\xC3\x9F"
       "e",
       "STRA\xC3\x9F"
       "E"},                                    // ß has no simple mapping
      {"\xC3\xBF", "\xC5\xB8"},                 // ÿ -> Ÿ (two-byte to two-byte)
      {"\xC2\xB5", "\xCE\x9C"},                 // micro sign -> Greek capital mu
      {"\xC4\xB1", "I"},                        // dotless i -> I (shorter)
      {"\xC5\xBF", "S"},                        // long s -> S
      {"\xC7\x86\xC7\x85", "\xC7\x84\xC7\x84"}, // dž and Dž -> DŽ
      {"\xE1\xBE\xB3", "\xE1\xBE\xBC"},         // ᾳ -> ᾼ (full mapping differs)
      {"\xE1\xBE\x80", "\xE1\xBE\x88"},         // ᾀ -> ᾈ
      {"\xC5\x89", "\xC5\x89"},                 // ŉ: no simple mapping
      {"\xEF\xAC\x80", "\xEF\xAC\x80"},         // ﬀ ligature stays
      {"\xD0\xB6\xD1\x91", "\xD0\x96\xD0\x81"}, // жё -> ЖЁ
      {"\xE2\x93\x90", "\xE2\x92\xB6"},         // circled a -> circled A
      {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80"}, // Deseret, four bytes
      {"\xE4\xB8\xAD 1", "\xE4\xB8\xAD 1"},     // no case
      {"a\xFF"
       "b",
       "A\xFF"
       "B"},              // invalid byte stays
      {"a\xC3", "A\xC3"}, // truncated sequence stays
      {"\xC3"
       "a",
       "\xC3"
       "A"},                    // lead byte without continuation
      {"\xC1\xA1", "\xC1\xA1"}, // overlong 'a' is not decoded
      {"\xED\xA0\x80"
       "a",
       "\xED\xA0\x80"
       "A"},                                    // encoded surrogate stays
      {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80"}, // beyond U+10FFFF stays
      {"\x80\xBF", "\x80\xBF"},                 // stray continuation bytes
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(UpperCase(in), out) << in;
  }
}

TEST(UpperCase, TableAgreesWithAsciiAndIsIdempotentOnCapitals) {
  for (char32_t c = 0; c < 0x80; ++c) {
    const char32_t expected = (c >= U'a' && c <= U'z') ? c - 32 : c;
    EXPECT_EQ(ToUpperSimple(c), expected) << static_cast<unsigned>(c);
  }
  // Range ends and strides of the table.
  EXPECT_EQ(ToUpperSimple(0x0101), 0x0100u);
  EXPECT_EQ(ToUpperSimple(0x0100), 0x0100u);
  EXPECT_EQ(ToUpperSimple(0x012F), 0x012Eu);
  EXPECT_EQ(ToUpperSimple(0x0130), 0x0130u);
  EXPECT_EQ(ToUpperSimple(0x10FFFF), 0x10FFFFu);
  EXPECT_EQ(ToUpperSimple(0x1E943), 0x1E921u); // last Adlam small letter
}

} // namespace
} // namespace wendmark
