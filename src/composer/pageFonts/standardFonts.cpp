/*
 * Answers questions about the standard fonts' metrics and prepares text for them. The metrics come
 * from static tables, loaded once into a shared set that the lookups search by name. Widths and
 * boxes are in thousandths of the font size. Text goes from UTF-8 to single bytes in
 * DecodeUTF8ToByte(), those bytes index the width tables, and Escape() makes them fit for a PDF
 * string literal.
 */
#include "composer/pageFonts/standardFonts.h"

#include "base/utf8.h"
#include "composer/pageFonts/standardFontTables.h"

#include <algorithm>

namespace pagrino {

namespace {

struct CoreFontSet {
  std::array<CoreFontMetrics, corefont::kFontCount> fonts;
  std::vector<std::string> names;

  CoreFontSet() {
    for (int i = 0; i < corefont::kFontCount; ++i) {
      const corefont::FontData& f = corefont::kFonts[i];
      CoreFontMetrics& m = fonts[static_cast<size_t>(i)];
      m.name = f.name;
      m.fbox = Rect(f.fbox[0], f.fbox[1], f.fbox[2], f.fbox[3]);
      std::copy(f.codeWidths, f.codeWidths + 256, m.codeWidths.begin());
      names.emplace_back(f.name);
    }
  }
};

const CoreFontSet& coreFonts() {
  // Built on the first call and never changed afterwards, so the pointers and references handed
  // out below stay valid while the program runs.
  static const CoreFontSet set;
  return set;
}

// Index of a standard font in the set, or kFontCount.
size_t coreFontIndex(const CoreFontSet& set, std::string_view fontName) {
  // The binary search relies on the font table being sorted by name in byte order; an entry out of
  // place could be missed.
  auto it =
      std::lower_bound(set.fonts.begin(), set.fonts.end(), fontName,
                       [](const CoreFontMetrics& m, std::string_view n) { return m.name < n; });
  // lower_bound() stops at the first name not below the wanted one, so a missing name lands on its
  // successor or the end and equality must still be tested.
  if (it == set.fonts.end() || it->name != fontName) {
    return corefont::kFontCount;
  }
  return static_cast<size_t>(it - set.fonts.begin());
}

} // namespace

const CoreFontMetrics* FindCoreFont(std::string_view fontName) {
  const CoreFontSet& set = coreFonts();
  const size_t i = coreFontIndex(set, fontName);
  return i == corefont::kFontCount ? nullptr : &set.fonts[i];
}

bool IsCoreFont(std::string_view fontName) {
  return coreFontIndex(coreFonts(), fontName) != corefont::kFontCount;
}

const std::vector<std::string>& CoreFontNames() { return coreFonts().names; }

Rectangle BoundingBox(std::string_view fontName) {
  const CoreFontMetrics* m = FindCoreFont(fontName);
  return m ? m->fbox : Rectangle{};
}

double LineHeight(std::string_view fontName, int size) {
  Rectangle b = BoundingBox(fontName);
  // A box from -200 to 800 at size 12 gives 1000 / 1000 * 12 = 12.
  return (b.UR.Y - b.LL.Y) / 1000 * size;
}

double Ascent(std::string_view fontName, int size) {
  Rectangle b = BoundingBox(fontName);
  // The sum comes down to the box's upper edge: with -200 to 800 at size 12, 800 / 1000 * 12 =
  // 9.6.
  return (b.LL.Y + (b.UR.Y - b.LL.Y)) / 1000 * size;
}

int CharWidth(std::string_view fontName, unsigned char code) {
  const CoreFontMetrics* m = FindCoreFont(fontName);
  // The code is a byte of the encoded text, not a Unicode code point. An unknown font counts as
  // 1000, a full font size per character, the same fallback as in GlyphSpaceWidth().
  return m ? m->codeWidths[code] : 1000;
}

int GlyphSpaceWidth(std::string_view bytes, std::string_view fontName) {
  const CoreFontMetrics* m = FindCoreFont(fontName);
  if (!m) {
    return static_cast<int>(bytes.size()) * 1000;
  }
  int w = 0;
  for (char c : bytes) {
    // char may be signed, and without the cast a byte from 0x80 up could become a negative index.
    w += m->codeWidths[static_cast<unsigned char>(c)];
  }
  return w;
}

namespace {

// The characters above U+00FF that code page 1252 places in 0x80..0x9F.
struct HighCode {
  char32_t cp;
  unsigned char byte;
};
// Must stay sorted by code point for the binary search in highCodeByte(). The assertion below
// checks the number of entries, not their order.
constexpr HighCode kHighCodes[] = {
    {0x0152, 0x8C}, {0x0153, 0x9C}, {0x0160, 0x8A}, {0x0161, 0x9A}, {0x0178, 0x9F}, {0x017D, 0x8E},
    {0x017E, 0x9E}, {0x0192, 0x83}, {0x02C6, 0x88}, {0x02DC, 0x98}, {0x2013, 0x96}, {0x2014, 0x97},
    {0x2018, 0x91}, {0x2019, 0x92}, {0x201A, 0x82}, {0x201C, 0x93}, {0x201D, 0x94}, {0x201E, 0x84},
    {0x2020, 0x86}, {0x2021, 0x87}, {0x2022, 0x95}, {0x2026, 0x85}, {0x2030, 0x89}, {0x2039, 0x8B},
    {0x203A, 0x9B}, {0x20AC, 0x80}, {0x2122, 0x99},
};
static_assert(std::size(kHighCodes) == 27);

unsigned char highCodeByte(char32_t cp) {
  auto it = std::lower_bound(std::begin(kHighCodes), std::end(kHighCodes), cp,
                             [](const HighCode& h, char32_t c) { return h.cp < c; });
  // A space stands for "no such character". That is unambiguous because no entry of the table maps
  // to 0x20.
  return it != std::end(kHighCodes) && it->cp == cp ? it->byte : 0x20;
}

} // namespace

bool CoreEncodingHas(char32_t c) { return c <= 0xFF || highCodeByte(c) != 0x20; }

// Gives one byte per character: U+20AC becomes 0x80, while U+4E2D has no byte, becomes a space and
// is reported in missing. The caller's list may already hold characters from earlier calls.
std::string DecodeUTF8ToByte(std::string_view text, std::vector<char32_t>* missing) {
  const size_t known = missing != nullptr ? missing->size() : 0;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t len = 0;
    const int32_t rune = DecodeRune(text, i, len);
    if (rune < 0) {
      // Not UTF-8: the text is used byte for byte, and nothing was replaced.
      if (missing != nullptr) {
        // Drops only what this call added and keeps the earlier entries.
        missing->resize(known);
      }
      return std::string(text);
    }
    i += len;
    const auto cp = static_cast<char32_t>(rune);
    const unsigned char byte = cp <= 0xFF ? static_cast<unsigned char>(cp) : highCodeByte(cp);
    // A real space also yields 0x20, so it is excluded by its code point. The search keeps each
    // character in the list once, across calls too.
    if (missing != nullptr && byte == 0x20 && cp != 0x20 &&
        std::find(missing->begin(), missing->end(), cp) == missing->end()) {
      missing->push_back(cp);
    }
    out += static_cast<char>(byte);
  }
  return out;
}

// Parentheses and the backslash have a meaning inside a PDF literal string, and a raw carriage
// return would be read back as a line feed. Other bytes, those above 0x7F included, go through
// unchanged.
std::string Escape(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  for (char c : bytes) {
    switch (c) {
    case '\b':
      out += "\\b";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\f':
      out += "\\f";
      break;
    case '\r':
      out += "\\r";
      break;
    case '(':
      out += "\\(";
      break;
    case ')':
      out += "\\)";
      break;
    case '\\':
      out += "\\\\";
      break;
    default:
      out += c;
    }
  }
  return out;
}

} // namespace pagrino
