// Line breaking and the columns built on it on arbitrary text: the break actions keep their
// shape, the directional runs cover each character once, and a column of any width in a
// standard font is written with every line within it but for a single character too wide.
#include "base/utf8.h"
#include "composer/layout/bidi.h"
#include "composer/layout/lineBreak.h"
#include "composer/layout/textLayout.h"
#include "composer/pageFonts/standardFonts.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool ok) {
  if (!ok) {
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pagrino;
  if (size < 2) {
    return 0;
  }
  // The first byte chooses the column width (1 to 256 points), the second the alignment and
  // the direction; the rest is the text.
  const double width = 1 + data[0];
  const auto align = static_cast<HAlignment>(data[1] & 3);
  const bool rtl = (data[1] & 4) != 0;
  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

  const std::u32string chars = ToUTF32(text);
  const std::vector<BreakAction> breaks = LineBreaks(chars);
  check(breaks.size() == chars.size() + 1);
  check(chars.empty() || breaks.back() == BreakAction::Mandatory);
  check(breaks[0] == BreakAction::None);
  for (size_t i = 1; i < chars.size(); ++i) {
    if (chars[i - 1] == U'\n') {
      check(breaks[i] == BreakAction::Mandatory);
    }
  }

  std::vector<int> covered(chars.size());
  for (const BidiRun& run : VisualRuns(chars, rtl)) {
    check(run.length > 0 && run.start + run.length <= chars.size());
    for (size_t i = run.start; i < run.start + run.length; ++i) {
      ++covered[i];
    }
  }
  for (int c : covered) {
    check(c == 1);
  }

  TextDescriptor td;
  td.Text = text;
  td.FontName = "Helvetica";
  td.FontKey = "F0";
  td.FontSize = 10;
  td.HAlign = align;
  td.RTL = rtl;
  td.X = 10;
  td.Y = 400;
  std::string buf;
  Result<Rectangle> box = WriteColumn(buf, Rect(0, 0, 595, 842), width, td);
  check(box.ok());
  if (!buf.empty()) {
    check(box->Width() >= width - 1e-9);
    // Every line within the column: its bytes, measured, fit unless it is a single character
    // (with the spaces that its marks became, before or after it in a right-to-left run);
    // controls are marks too, so their lines are skipped.
    size_t at = 0;
    while ((at = buf.find(" Tr (", at)) != std::string::npos) {
      at += 5;
      std::string bytes;
      while (at < buf.size() && !(buf[at] == ')' && buf.compare(at, 5, ") Tj ") == 0)) {
        char c = buf[at++];
        if (c == '\\' && at < buf.size()) {
          // The string's escapes back to their bytes.
          c = buf[at++];
          const std::string_view from = "btnfr", to = "\b\t\n\f\r";
          if (const size_t k = from.find(c); k != std::string_view::npos) {
            c = to[k];
          }
        }
        bytes += c;
      }
      const std::string shown = bytes.substr(0, bytes.find_last_not_of(' ') + 1);
      const auto letters = static_cast<size_t>(
          std::count_if(bytes.begin(), bytes.end(), [](char c) { return c != ' '; }));
      bool controls = false;
      for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        controls = controls || b < 0x20 || (b >= 0x7F && b <= 0x9F);
      }
      check(controls || letters <= 1 ||
            GlyphSpaceWidth(shown, "Helvetica") * 10 / 1000.0 <= width + 1e-6);
    }
  }
  return 0;
}
