/*
 * Checks the conversion between UTF-8 and UTF-16: valid text must survive both ways, and broken
 * input must turn into U+FFFD without losing its neighbours.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

namespace pagrino {
namespace {

TEST(UTF16, ConvertsBothWays) {
  // U+1F4EE lies above U+FFFF, so its four UTF-8 bytes become the two units D83D and DCEE.
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"QVX.pdf", u"QVX.pdf"},
      {"T\xC5\xB7 Si\xC3\xA2n", u"T\u0177 Si\u00E2n"},
      {"\xE2\x82\xAC 100", u"\u20AC 100"},
      {"\xF0\x9F\x93\xAE x", u"\U0001F4EE x"}, // a pair of surrogates
      {"\xEF\xBF\xBF", u"\uFFFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUTF16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(FromUTF16(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(UTF16, InvalidInputBecomesReplacementCharacters) {
  EXPECT_EQ(ToUTF16("a\xFF"
                    "b"),
            u"a\uFFFDb");
  EXPECT_EQ(ToUTF16("\xC3"), u"\uFFFD");                     // cut short
  // Each of the three bytes is replaced on its own.
  EXPECT_EQ(ToUTF16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD"); // an encoded surrogate
  const std::u16string lone[] = {std::u16string(1, u'\xD83D') + u"x",
                                 std::u16string(1, u'\xDCEE') + u"x",
                                 u"x" + std::u16string(1, u'\xD83D')};
  EXPECT_EQ(FromUTF16(lone[0]), "\xEF\xBF\xBDx");
  EXPECT_EQ(FromUTF16(lone[1]), "\xEF\xBF\xBDx");
  EXPECT_EQ(FromUTF16(lone[2]), "x\xEF\xBF\xBD");
}

} // namespace
} // namespace pagrino
