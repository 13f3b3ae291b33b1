#include "base/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace pagrino {
namespace {

TEST(EscapeControls, TerminalControlsAndBrokenUtf8) {
  struct Case {
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"200 OK", "200 OK"},
      {"200 \x1b[2J\x1b]0;owned\x07OK", "200 \\x1b[2J\\x1b]0;owned\\x07OK"},
      {"a\tb", "a\tb"},
      {"a\r\nb", "a\\x0d\\x0ab"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"del\x7f", "del\\x7f"},
      // C1 controls in UTF-8 (CSI is U+009B), and a lone C1 byte.
      {"\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},
      {"\x9b"
       "31m",
       "\\x9b31m"},
      // Letters beyond ASCII stay; bytes that are no UTF-8 do not.
      {"Ysbyty Ystrad Fawr \xc5\xb5\xc5\xb7", "Ysbyty Ystrad Fawr \xc5\xb5\xc5\xb7"},
      {"caf\xe9", "caf\\xe9"},
      {"\xf0\x9f\x98", "\\xf0\\x9f\\x98"},
      {"\\x1b stays as typed", "\\x1b stays as typed"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeControls(c.in), c.want) << c.in;
    // The warning line escapes texts that the network code escaped already.
    EXPECT_EQ(EscapeControls(c.want), c.want) << c.in;
  }
}

} // namespace
} // namespace pagrino
