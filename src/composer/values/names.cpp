/*
 * Reads corner, anchor and alignment names without regard to letter case. Each parser folds its
 * input with LowerName, which decodes UTF-8 and passes the code points through lowerRune, and
 * compares the result with lower-case spellings, so new spellings must be lower case too. An
 * unknown name gives an error built from the text as the caller wrote it, not from the folded
 * copy.
 */
#include "composer/values/names.h"

#include "composer/messages.h"

#include "base/utf8.h"

#include <cstdint>

namespace pagrino {

namespace {

int32_t lowerRune(int32_t c) {
  if (c >= 'A' && c <= 'Z') {
    return c + 32;
  }
  if (c < 0x80) {
    return c;
  }
  // The Kelvin sign folds to an ASCII letter, so three UTF-8 bytes become one and the result can
  // be shorter than the input.
  if (c == 0x212A) {
    return 'k';
  }
  if (c == 0x0130) {
    return 'i';
  }
  if (c == 0x212B) {
    return 0xE5; // ANGSTROM SIGN
  }
  // U+00D7 is the multiplication sign, which sits among the capitals but has no small form.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
    return c + 32;
  }
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
      c != 0x17F) {
    // Latin Extended-A alternates capital/small, with the parity switching at U+0138.
    const bool evenIsCapital = (c < 0x138) || (c >= 0x14A && c <= 0x177);
    // The small form of U+0178 lies back in Latin-1; the parity rule below would leave this
    // capital unchanged.
    if (c == 0x178) {
      return 0xFF;
    }
    // U+0100 is even where even is capital and gives U+0101; U+0141 is odd where odd is capital
    // and gives U+0142.
    if (evenIsCapital ? (c % 2 == 0) : (c % 2 == 1)) {
      return c + 1;
    }
    return c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) {
    return c + 32; // Greek
  }
  if (c >= 0x410 && c <= 0x42F) {
    return c + 32; // Cyrillic
  }
  // This Cyrillic block lies 80 below its small letters, not 32: U+0401 gives U+0451.
  if (c >= 0x400 && c <= 0x40F) {
    return c + 80;
  }
  return c;
}

} // namespace

std::string LowerASCII(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
  }
  return out;
}

std::string LowerName(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    size_t len = 1;
    const int32_t cp = DecodeRune(s, i, len);
    if (cp < 0) {
      out.push_back(s[i]); // invalid bytes stay as they are
    } else if (cp < 0x80) {
      out.push_back(static_cast<char>(lowerRune(cp)));
    } else {
      AppendRune(out, lowerRune(cp));
    }
    i += len;
  }
  return out;
}

Result<Corner> ParseOrigin(std::string_view s) {
  const std::string l = LowerName(s);
  if (l == "ll" || l == "lowerleft") {
    return Corner::LowerLeft;
  }
  if (l == "lr" || l == "lowerright") {
    return Corner::LowerRight;
  }
  if (l == "ul" || l == "upperleft") {
    return Corner::UpperLeft;
  }
  if (l == "ur" || l == "upperright") {
    return Corner::UpperRight;
  }
  return msg::UnknownOrigin(s);
}

Result<Anchor> ParseAnchor(std::string_view s) {
  struct Row {
    const char* shortName;
    const char* longName;
    Anchor a;
  };
  // Anchor::Full has no row, so "full" is an unknown anchor here.
  static constexpr Row rows[] = {
      {"tl", "topleft", Anchor::TopLeft},
      {"tc", "topcenter", Anchor::TopCenter},
      {"tr", "topright", Anchor::TopRight},
      {"l", "left", Anchor::Left},
      {"c", "center", Anchor::Center},
      {"r", "right", Anchor::Right},
      {"bl", "bottomleft", Anchor::BottomLeft},
      {"bc", "bottomcenter", Anchor::BottomCenter},
      {"br", "bottomright", Anchor::BottomRight},
  };
  const std::string l = LowerName(s);
  for (const Row& r : rows) {
    if (l == r.shortName || l == r.longName) {
      return r.a;
    }
  }
  return msg::UnknownAnchor(s);
}

Result<HAlignment> ParseHorAlignment(std::string_view s) {
  const std::string l = LowerName(s);
  if (l == "l" || l == "left") {
    return HAlignment::AlignLeft;
  }
  if (l == "c" || l == "center") {
    return HAlignment::AlignCenter;
  }
  if (l == "r" || l == "right") {
    return HAlignment::AlignRight;
  }
  if (l == "j" || l == "justify") {
    return HAlignment::AlignJustify;
  }
  return msg::UnknownAlignment(s);
}

} // namespace pagrino
