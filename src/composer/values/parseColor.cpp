/*
 * Turns colour text into three intensities from 0 to 1. ParseColor splits the text at blanks and
 * chooses by the number of parts: a single part is tried as a hex colour, then as a built-in name,
 * then as a "$" name in the caller's table, while three parts are read as decimal numbers.
 * ParseOptionalColor adds the case of an empty text.
 */
#include "composer/values/parseColor.h"

#include "composer/messages.h"

#include "base/utf8.h"

#include "composer/values/names.h"
#include "composer/values/number.h"

#include <vector>

namespace pagrino {

namespace {

bool colorByName(std::string_view lower, SimpleColor& c) {
  struct Row {
    const char* name;
    SimpleColor col;
  };
  static constexpr Row rows[] = {
      {"black", {0, 0, 0}},
      {"white", {1, 1, 1}},
      {"gray", {0.5f, 0.5f, 0.5f}},
      {"lightgray", {0.9f, 0.9f, 0.9f}},
      {"darkgray", {0.3f, 0.3f, 0.3f}},
      {"red", {1, 0, 0}},
      {"green", {0, 1, 0}},
      {"blue", {0, 0, 1}},
  };
  for (const Row& r : rows) {
    if (lower == r.name) {
      c = r.col;
      return true;
    }
  }
  return false;
}

// Adjacent, leading and trailing blanks produce empty parts, so "1 0 0 " has four parts and is
// refused as a colour. An empty text gives one empty part, never an empty list.
std::vector<std::string_view> splitBlanks(std::string_view s) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t pos = s.find(' ', start);
    if (pos == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, pos - start));
    start = pos + 1;
  }
}

} // namespace

Result<SimpleColor> ParseHexColor(std::string_view s) {
  auto bad = [&] { return msg::InvalidHexColor(s); };
  if (s.size() != 7 || s[0] != '#') {
    return bad();
  }
  float v[3];
  for (size_t i = 0; i < 3; ++i) {
    const int hi = HexDigit(s[1 + 2 * i]);
    const int lo = HexDigit(s[2 + 2 * i]);
    if (hi < 0 || lo < 0) {
      return bad();
    }
    // Two hex digits make a byte that is scaled to 0 to 1: in "#FF8C00" the middle pair is 8 * 16
    // + 12 = 140, about 0.549.
    v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return SimpleColor{v[0], v[1], v[2]};
}

Result<SimpleColor> ParseColor(std::string_view s, const ColorTable* named) {
  const std::vector<std::string_view> parts = splitBlanks(s);
  if (parts.size() == 1) {
    // A shorter form such as "#FFF" does not get here and ends as an invalid colour constant.
    if (s.size() == 7 && s[0] == '#') {
      return ParseHexColor(s);
    }
    const std::string lower = LowerName(s);
    SimpleColor c;
    if (colorByName(lower, c)) {
      return c;
    }
    if (!s.empty() && s[0] == '$' && named != nullptr) {
      // The name is looked up folded and without its dollar sign: "$DarkOrange" asks for
      // "darkorange".
      auto it = named->find(std::string_view(lower).substr(1));
      if (it != named->end()) {
        return it->second;
      }
    }
    return msg::InvalidColorConstant();
  }
  if (parts.size() == 3) {
    float v[3];
    for (size_t i = 0; i < 3; ++i) {
      Result<float> f = ParseNumber32(parts[i]);
      if (!f.ok()) {
        return msg::IntensityNotFloat(static_cast<int>(i), parts[i]);
      }
      if (!(*f >= 0.0f && *f <= 1.0f)) {
        return msg::IntensityOutOfRange(static_cast<int>(i));
      }
      v[i] = *f;
    }
    return SimpleColor{v[0], v[1], v[2]};
  }
  return msg::IllegalColorString(s);
}

// Leaves out untouched both for an empty text, which is no error, and for a colour that cannot be
// read, so a value set earlier survives.
Error ParseOptionalColor(const std::string& text, const ColorTable* named,
                         std::optional<SimpleColor>& out) {
  if (text.empty()) {
    return {};
  }
  Result<SimpleColor> c = ParseColor(text, named);
  if (!c.ok()) {
    return c.error();
  }
  out = *c;
  return {};
}

} // namespace pagrino
