#include "composer/layout/textLayout.h"

#include "base/utf8.h"
#include "composer/layout/bidi.h"
#include "composer/layout/glyphRun.h"
#include "composer/layout/lineBreak.h"
#include "composer/messages.h"
#include "composer/pageFonts/standardFonts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace pagrino {

namespace {

// The two characters backslash and "n" stand for a line feed too; the text is cut at each line
// feed, and a final one ends its line and starts no new one. Bytes or characters alike.
template <class Str> std::vector<Str> splitAtLineFeeds(const Str& s) {
  using C = typename Str::value_type;
  std::vector<Str> lines;
  Str text;
  text.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == C('\\') && i + 1 < s.size() && s[i + 1] == C('n')) {
      text += C('\n');
      ++i;
    } else {
      text += s[i];
    }
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find(C('\n'), start);
    if (lf == Str::npos) {
      lf = text.size();
    }
    lines.emplace_back(text, start, lf - start);
    start = lf + 1;
  }
  return lines;
}

} // namespace

std::vector<std::string> SplitMultilineStr(const std::string& s) { return splitAtLineFeeds(s); }

namespace {

void appendNum(std::string& buf, double v, int decimals) {
  AppendFixed(buf, v, decimals);
  buf += ' ';
}

void appendColor(std::string& buf, SimpleColor c, const char* op) {
  appendNum(buf, static_cast<double>(c.R), 2);
  appendNum(buf, static_cast<double>(c.G), 2);
  appendNum(buf, static_cast<double>(c.B), 2);
  buf += op;
  buf += ' ';
}

// The shift of a line within the block for its horizontal alignment.
double alignShift(HAlignment ha, double lineWidth) {
  switch (ha) {
  case HAlignment::AlignCenter:
    return lineWidth / 2;
  case HAlignment::AlignRight:
    return lineWidth;
  default:
    return 0;
  }
}

constexpr char32_t kSoftHyphen = 0xAD;

// One line of the block as it is shown: its characters in logical order, soft hyphens gone
// and a hyphen where the line breaks at one; justify when the line was broken to fit its
// column, so that it may be widened to fill it.
struct Piece {
  std::u32string text;
  bool justify = false;
};

// How wide each character of a paragraph is, in points (0 for characters that are not shown),
// and the hyphen shown where a line breaks at a soft hyphen. estimate gives a paragraph's width
// without shaping it, close enough to know that a line surely fits: within a quarter.
struct Measure {
  std::function<Result<std::vector<double>>(const std::u32string&)> widths;
  std::function<double(const std::u32string&)> estimate;
  std::function<Result<double>()> hyphen;
};

// Cuts a paragraph into lines no wider than width where Unicode's line breaking allows it, a
// word wider than the column between its characters (never before a mark of one), and at
// every forced break. Spaces at the end of a line do not count towards its width.
Result<std::vector<Piece>> breakParagraph(const std::u32string& para, double width,
                                          const Measure& measure) {
  std::vector<Piece> out;
  Result<std::vector<double>> adv = measure.widths(para);
  if (!adv.ok()) {
    return adv.error();
  }
  double hyphenWidth = 0;
  if (para.find(kSoftHyphen) != std::u32string::npos) {
    Result<double> h = measure.hyphen();
    if (!h.ok()) {
      return h.error();
    }
    hyphenWidth = *h;
  }
  const size_t n = para.size();
  std::vector<double> prefix(n + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    prefix[i + 1] = prefix[i] + (para[i] == kSoftHyphen ? 0 : (*adv)[i]);
  }
  const std::vector<BreakAction> brk = LineBreaks(para);
  // The width of [from, to) as one line.
  auto lineWidth = [&](size_t from, size_t to) {
    const bool hyphen = to > from && to < n && para[to - 1] == kSoftHyphen;
    size_t end = to;
    while (end > from && para[end - 1] == U' ') {
      --end;
    }
    return prefix[end] - prefix[from] + (hyphen ? hyphenWidth : 0);
  };
  // Small excesses from adding up the widths do not push a word to the next line.
  constexpr double kSlack = 1e-9;
  size_t start = 0;
  while (start < n) {
    size_t cut = 0;
    bool forced = false;
    for (size_t p = start + 1; p <= n; ++p) {
      if (brk[p] == BreakAction::None) {
        continue;
      }
      if (lineWidth(start, p) > width + kSlack) {
        break;
      }
      cut = p;
      if (brk[p] == BreakAction::Mandatory) {
        forced = true;
        break;
      }
    }
    if (cut == 0) {
      // Not even the first word fits: as many characters as fit, at least one with its marks.
      cut = start + 1;
      while (cut < n && ExtendsCluster(para[cut])) {
        ++cut;
      }
      for (size_t p = cut + 1; p <= n; ++p) {
        if (p < n && ExtendsCluster(para[p])) {
          continue;
        }
        if (lineWidth(start, p) > width + kSlack) {
          break;
        }
        cut = p;
        if (brk[p] != BreakAction::None) {
          break;
        }
      }
      forced = brk[cut] == BreakAction::Mandatory;
    }
    Piece piece;
    // Spaces at the end of a line of a column take no room, at the paragraph's end too.
    size_t end = cut;
    while (end > start && para[end - 1] == U' ') {
      --end;
    }
    for (size_t i = start; i < end; ++i) {
      if (para[i] != kSoftHyphen) {
        piece.text += para[i];
      }
    }
    if (cut < n && cut > start && para[cut - 1] == kSoftHyphen) {
      piece.text += U'-';
    }
    piece.justify = cut < n && !forced;
    out.push_back(std::move(piece));
    start = cut;
  }
  return out;
}

// The lines of a block, measured and ready to be shown: the font's line metrics in points and,
// per line, its width, the operators that show it, and what widening it to its column needs.
struct SetLines {
  double lineHeight = 0, ascent = 0, descent = 0;
  std::vector<double> widths;
  std::vector<std::string> shows;
  std::vector<bool> justify;
  std::vector<size_t> spaces; // word spaces between the line's words
};

// How the text is cut into lines: at a column width, or only where a line would not stay on
// the visible page (wider than keep: then at fit), or not at all.
struct Breaking {
  double column = 0;
  double keep = 0, fit = 0;
};

// The paragraphs of a text cut into the lines that are shown.
Result<std::vector<Piece>> pieces(const std::u32string& text, const Breaking& b,
                                  const Measure& measure) {
  std::vector<Piece> out;
  for (const std::u32string& para : splitAtLineFeeds(text)) {
    double width = b.column;
    if (width <= 0 && b.keep > 0 && measure.estimate(para) > b.keep * 0.75) {
      Result<std::vector<double>> adv = measure.widths(para);
      if (!adv.ok()) {
        return adv.error();
      }
      double w = 0;
      for (size_t i = 0; i < para.size(); ++i) {
        w += para[i] == kSoftHyphen ? 0 : (*adv)[i];
      }
      if (w > b.keep) {
        width = b.fit;
      }
    }
    if (width > 0 && !para.empty()) {
      Result<std::vector<Piece>> lines = breakParagraph(para, width, measure);
      if (!lines.ok()) {
        return lines.error();
      }
      for (Piece& p : *lines) {
        out.push_back(std::move(p));
      }
      continue;
    }
    Piece p;
    for (char32_t c : para) {
      if (c != kSoftHyphen) {
        p.text += c;
      }
    }
    out.push_back(std::move(p));
  }
  return out;
}

std::string toUTF8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    AppendRune(out, static_cast<int32_t>(c));
  }
  return out;
}

// A standard font: the text in the one-byte encoding, measured with the font's widths. Line
// height and ascent come from the font's bounding box; the descent step is rounded up to whole
// points. A text that is no UTF-8 is used byte for byte.
Result<SetLines> setCoreLines(const TextDescriptor& td, const CoreFontMetrics& font,
                              const Breaking& b, bool countOnly = false) {
  SetLines set;
  const int size = td.FontSize;
  const Rectangle fbox = font.fbox;
  set.lineHeight = (fbox.UR.Y - fbox.LL.Y) / 1000 * size;
  set.ascent = (fbox.LL.Y + (fbox.UR.Y - fbox.LL.Y)) / 1000 * size;
  set.descent = std::ceil(-fbox.LL.Y / 1000 * size);
  const bool utf8 = ToValidUTF8(td.Text) == td.Text;
  std::u32string text;
  if (utf8) {
    text = ToUTF32(td.Text);
  } else {
    for (char c : td.Text) {
      text += static_cast<char32_t>(static_cast<unsigned char>(c));
    }
  }
  // One byte for each character.
  auto encode = [&](std::u32string_view s, std::vector<char32_t>* missing) {
    if (!utf8) {
      std::string bytes;
      for (char32_t c : s) {
        bytes += static_cast<char>(c);
      }
      return bytes;
    }
    return DecodeUTF8ToByte(toUTF8(s), missing);
  };
  Measure measure;
  measure.widths = [&](const std::u32string& para) -> Result<std::vector<double>> {
    const std::string bytes = encode(para, nullptr);
    std::vector<double> adv(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
      adv[i] = font.codeWidths[static_cast<unsigned char>(bytes[i])] / 1000.0 * size;
    }
    return adv;
  };
  // The widths are exact and cheap: no estimate saves anything.
  measure.estimate = [](const std::u32string&) { return std::numeric_limits<double>::infinity(); };
  measure.hyphen = [&]() -> Result<double> { return font.codeWidths['-'] / 1000.0 * size; };
  Result<std::vector<Piece>> lines = pieces(text, b, measure);
  if (!lines.ok()) {
    return lines.error();
  }
  if (countOnly) {
    set.shows.resize(lines->size());
    return set;
  }
  for (const Piece& line : *lines) {
    // Right-to-left runs are drawn with their characters reversed, brackets mirrored.
    std::u32string visual;
    visual.reserve(line.text.size());
    for (const BidiRun& run : VisualRuns(line.text, td.RTL)) {
      const std::u32string_view part(line.text.data() + run.start, run.length);
      if (run.rtl) {
        for (auto it = part.rbegin(); it != part.rend(); ++it) {
          visual += Mirrored(*it);
        }
      } else {
        visual += part;
      }
    }
    const std::string bytes = encode(visual, td.MissingChars);
    unsigned w = 0;
    for (char c : bytes) {
      w += font.codeWidths[static_cast<unsigned char>(c)];
    }
    set.widths.push_back(static_cast<double>(w) / 1000 * size);
    set.shows.push_back("(" + Escape(bytes) + ") Tj ");
    set.justify.push_back(line.justify);
    // Word spacing widens every byte 32 of the line; a broken line ends in none.
    set.spaces.push_back(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), ' ')));
  }
  return set;
}

// An installed font: each line put in order by its directional runs, each run shaped in its
// own direction, measured by the shaping's advances. Line height, ascent and descent step come
// from the font's ascender and descender.
Result<SetLines> setUserLines(const TextDescriptor& td, truetype::Font& font, const Breaking& b,
                              bool countOnly = false) {
  const double column = b.column;
  SetLines set;
  const PreparedFont& f = font.prepared();
  const int size = td.FontSize;
  const double em = f.unitsPerEm;
  set.lineHeight = (f.ascender - f.descender) / em * size;
  set.ascent = f.ascender / em * size;
  set.descent = std::ceil(-f.descender / em * size);
  std::vector<char32_t> unused;
  std::vector<char32_t>& missing = td.MissingChars != nullptr ? *td.MissingChars : unused;
  Measure measure;
  // Each directional run measured as it will be shaped.
  measure.widths = [&](const std::u32string& para) -> Result<std::vector<double>> {
    std::vector<double> out(para.size());
    for (const BidiRun& run : VisualRuns(para, td.RTL)) {
      Result<std::vector<int32_t>> adv =
          font.measure(std::u32string_view(para).substr(run.start, run.length), run.rtl, td.Lang);
      if (!adv.ok()) {
        return msg::InTextBox(td.Place, adv.error());
      }
      for (size_t i = 0; i < adv->size(); ++i) {
        out[run.start + i] = (*adv)[i] / em * size;
      }
    }
    return out;
  };
  // The glyphs' own widths: shaping moves them by kerning, a few percent.
  measure.estimate = [&](const std::u32string& para) {
    int64_t units = 0;
    for (char32_t c : para) {
      units += font.nominalAdvance(c);
    }
    return static_cast<double>(units) / em * size;
  };
  measure.hyphen = [&]() -> Result<double> {
    Result<std::vector<int32_t>> h = font.measure(U"-", false, td.Lang);
    if (!h.ok()) {
      return msg::InTextBox(td.Place, h.error());
    }
    return (*h)[0] / em * size;
  };
  Result<std::vector<Piece>> lines = pieces(ToUTF32(td.Text), b, measure);
  if (!lines.ok()) {
    return lines.error();
  }
  if (countOnly) {
    set.shows.resize(lines->size());
    return set;
  }
  for (const Piece& line : *lines) {
    truetype::ShapedLine whole;
    for (const BidiRun& run : VisualRuns(line.text, td.RTL)) {
      Result<truetype::ShapedLine> shaped =
          font.shape(toUTF8(std::u32string_view(line.text.data() + run.start, run.length)), run.rtl,
                     td.Lang, missing);
      if (!shaped.ok()) {
        return msg::InTextBox(td.Place, shaped.error());
      }
      const size_t offset = whole.glyphs.size();
      for (truetype::ActualText a : shaped->actualTexts) {
        a.first += offset;
        whole.actualTexts.push_back(std::move(a));
      }
      whole.glyphs.insert(whole.glyphs.end(), shaped->glyphs.begin(), shaped->glyphs.end());
      whole.advance += shaped->advance;
    }
    // A justified line is widened at its word spaces: their glyphs advance further.
    size_t spaces = 0;
    size_t lastShown = whole.glyphs.size();
    while (lastShown > 0 && whole.glyphs[lastShown - 1].space) {
      --lastShown;
    }
    size_t firstShown = 0;
    while (firstShown < lastShown && whole.glyphs[firstShown].space) {
      ++firstShown;
    }
    for (size_t i = firstShown; i < lastShown; ++i) {
      spaces += whole.glyphs[i].space ? 1 : 0;
    }
    double width = static_cast<double>(whole.advance) / em * size;
    if (td.HAlign == HAlignment::AlignJustify && line.justify && column > 0 && spaces > 0 &&
        width < column) {
      const auto extra = static_cast<int64_t>(std::floor((column - width) * em / size));
      int64_t given = 0;
      size_t k = 0;
      for (size_t i = firstShown; i < lastShown; ++i) {
        if (whole.glyphs[i].space) {
          ++k;
          const int64_t upTo = extra * static_cast<int64_t>(k) / static_cast<int64_t>(spaces);
          whole.glyphs[i].advance += static_cast<int32_t>(upTo - given);
          given = upTo;
        }
      }
      whole.advance += given;
      width = static_cast<double>(whole.advance) / em * size;
    }
    set.widths.push_back(width);
    set.shows.push_back(GlyphRunOperators(whole, f, size));
    set.justify.push_back(false); // already widened
    set.spaces.push_back(0);
  }
  return set;
}

Result<SetLines> setLines(const TextDescriptor& td, const Breaking& b, bool countOnly = false) {
  if (const CoreFontMetrics* core = FindCoreFont(td.FontName)) {
    return setCoreLines(td, *core, b, countOnly);
  }
  if (td.UserFont != nullptr) {
    return setUserLines(td, *td.UserFont, b, countOnly);
  }
  if (SplitMultilineStr(td.Text).empty()) {
    return SetLines{};
  }
  return msg::UserFontNotDrawable(td.FontName, "it was not opened for the document");
}

} // namespace

namespace {

// The width of a text in a standard font that is one line of printable ASCII, drawn left to
// right, without a line feed, the two characters that stand for one, or a space at its end:
// what most table cells hold, set here without the line breaker; none for any other text.
std::optional<double> plainLineWidth(const TextDescriptor& td, const CoreFontMetrics& font) {
  const std::string& t = td.Text;
  if (td.RTL || t.empty() || t.back() == ' ') {
    return std::nullopt;
  }
  unsigned units = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c < 0x20 || c > 0x7E || (c == '\\' && i + 1 < t.size() && t[i + 1] == 'n')) {
      return std::nullopt;
    }
    units += font.codeWidths[c];
  }
  return static_cast<double>(units) / 1000 * td.FontSize;
}

// As breakParagraph allows for sums of widths.
constexpr double kFitSlack = 1e-9;

double coreLineHeight(const CoreFontMetrics& font, int size) {
  return (font.fbox.UR.Y - font.fbox.LL.Y) / 1000 * size;
}

} // namespace

Result<double> ColumnHeight(const TextDescriptor& td, double width) {
  if (td.Text.empty()) {
    return 0.0;
  }
  const CoreFontMetrics* core = FindCoreFont(td.FontName);
  if (core != nullptr) {
    if (std::optional<double> w = plainLineWidth(td, *core); w && *w <= width + kFitSlack) {
      return coreLineHeight(*core, td.FontSize);
    }
  }
  Result<SetLines> set = setLines(td, Breaking{width, 0, 0}, true);
  if (!set.ok()) {
    return set.error();
  }
  return static_cast<double>(set->shows.size()) * set->lineHeight;
}

Result<ColumnLines> SetColumnLines(const TextDescriptor& td, double width) {
  ColumnLines out;
  const CoreFontMetrics* core = FindCoreFont(td.FontName);
  if (core != nullptr && !td.Text.empty()) {
    if (std::optional<double> w = plainLineWidth(td, *core); w && *w <= width + kFitSlack) {
      const Rectangle fbox = core->fbox;
      out.LineHeight = coreLineHeight(*core, td.FontSize);
      out.Ascent = (fbox.LL.Y + (fbox.UR.Y - fbox.LL.Y)) / 1000 * td.FontSize;
      out.Descent = std::ceil(-fbox.LL.Y / 1000 * td.FontSize);
      out.Widths.push_back(*w);
      std::string show = "(";
      show += Escape(td.Text);
      show += ") Tj ";
      out.Shows.push_back(std::move(show));
      out.Justify.push_back(false);
      out.Spaces.push_back(static_cast<size_t>(std::count(td.Text.begin(), td.Text.end(), ' ')));
      return out;
    }
  }
  Result<SetLines> set = setLines(td, Breaking{width, 0, 0});
  if (!set.ok()) {
    return set.error();
  }
  out.LineHeight = set->lineHeight;
  out.Ascent = set->ascent;
  out.Descent = set->descent;
  out.Widths = std::move(set->widths);
  out.Shows = std::move(set->shows);
  out.Justify = std::move(set->justify);
  out.Spaces = std::move(set->spaces);
  return out;
}

namespace {

Result<Rectangle> writeBlock(std::string& buf, const Rectangle& area, double width,
                             const TextDescriptor& td, const Breaking& breaking) {
  // Anchor point: a negative coordinate stands for the centre of the area.
  double x = td.X >= 0 ? area.LL.X + td.X : area.LL.X + (area.UR.X - area.LL.X) * 0.5;
  double y = td.Y >= 0 ? area.LL.Y + td.Y : area.LL.Y + 0.5 * (area.UR.Y - area.LL.Y);
  x += td.Dx;
  y += td.Dy;

  Result<SetLines> set = setLines(td, breaking);
  if (!set.ok()) {
    return set.error();
  }
  if (set->shows.empty()) {
    return Rectangle{};
  }
  const int size = td.FontSize;
  const double lh = set->lineHeight;
  const double ascent = set->ascent;
  const double descent = set->descent;
  const auto n = static_cast<double>(set->shows.size());

  // First baseline.
  double d = 0;
  switch (td.VAlign) {
  case VAlignment::AlignMiddle:
    d = (lh * n + td.MTop + td.MBot) * 0.5 - ascent - td.MTop;
    break;
  case VAlignment::AlignTop:
    d = -ascent - (td.BorderWidth + td.MTop);
    break;
  case VAlignment::AlignBottom:
    d = lh * n - ascent + td.MBot + td.BorderWidth;
    break;
  case VAlignment::AlignBaseline:
    d = 0;
    break;
  }
  y += std::ceil(d);

  // Block box: the union of the line boxes, one line height apart.
  const std::vector<double>& widths = set->widths;
  double maxW = 0;
  for (double w : widths) {
    maxW = std::max(maxW, w);
  }
  const double lastBaseline = y - (n - 1) * lh;
  Rectangle box = Rect(x, lastBaseline - descent, x + maxW, y - descent + lh);
  if (width > 0) {
    // A column spans from x to x + width, whatever the alignment of its lines.
    box.UR.X = x + width;
  } else if (td.HAlign == HAlignment::AlignRight) {
    // A right-aligned block ends at x, a centred one is centred on x.
    box.LL.X -= box.Width(), box.UR.X = x;
  } else if (td.HAlign == HAlignment::AlignCenter) {
    double half = box.Width() / 2;
    box.LL.X = x - half, box.UR.X = x + half;
  }

  // The padding and the border enclose the lines.
  const double bw = td.BorderWidth;
  box.LL.X -= td.MLeft + bw, box.UR.X += td.MRight + bw;
  box.LL.Y -= td.MBot + bw, box.UR.Y += td.MTop + bw;

  // Edge correction: a block that reaches past the text area is moved back by the excess, so
  // that a block that fits ends inside the area. A block wider or taller than the area cannot
  // fit; it ends at the area's right edge and starts at its top.
  auto shiftInto = [](double low, double high, double areaLow, double areaHigh) {
    if (high > areaHigh) {
      return areaHigh - high;
    }
    if (low < areaLow) {
      return std::min(areaLow - low, areaHigh - high);
    }
    return 0.0;
  };
  const double shiftX = shiftInto(box.LL.X, box.UR.X, area.LL.X, area.UR.X);
  x += shiftX, box.LL.X += shiftX, box.UR.X += shiftX;
  const double shiftY = shiftInto(box.LL.Y, box.UR.Y, area.LL.Y, area.UR.Y);
  y += shiftY, box.LL.Y += shiftY, box.UR.Y += shiftY;

  buf.reserve(buf.size() + 96 + set->shows.size() * 96);
  buf += "q BT /";
  buf += td.FontKey;
  buf += ' ';
  appendNum(buf, size, 2);
  buf += "Tf ET ";

  // Turns the block about its box's centre.
  const double r = td.Rotation * 0.017453292519943295;
  const double sinR = std::sin(r), cosR = std::cos(r);
  const double bW = box.Width(), bH = box.Height();
  const double tx = box.LL.X + 0.5 * bW + sinR * 0.5 * bH - cosR * bW * 0.5;
  const double ty = box.LL.Y + 0.5 * bH - 0.5 * bH * cosR - bW * sinR * 0.5;
  // Adding 0.0 turns -0.0 (from -sin 0) into 0.0, so no "-0.00000" is written.
  for (double m : {cosR, sinR, -sinR + 0.0, cosR, tx, ty}) {
    appendNum(buf, m, 5);
  }
  buf += "cm ";

  // From here on positions are relative to the block box.
  const double rx = x - box.LL.X;
  double ry = y - box.LL.Y;
  if (td.BackgroundCol) {
    FillRectNoBorder(buf, Rect(0, 0, bW, bH), *td.BackgroundCol);
  }
  if (bw > 0) {
    // Stroked on its middle line, so that its outer edge is the box's.
    DrawRect(buf, Rect(bw / 2, bw / 2, bW - bw / 2, bH - bw / 2), td.BorderCol.value_or(Black),
             td.BorderStyle, bw);
  }

  for (size_t i = 0; i < set->shows.size(); ++i) {
    double lx = rx - alignShift(td.HAlign, widths[i]);
    double tw = 0;
    if (width > 0) {
      // Each line within the column; justified lines fill it, but for the last of a paragraph,
      // which starts where the text's direction starts.
      const double room = width - widths[i];
      HAlignment ha = td.HAlign;
      if (ha == HAlignment::AlignJustify) {
        if (set->justify[i] && set->spaces[i] > 0 && room > 0) {
          tw = room / static_cast<double>(set->spaces[i]);
        } else if (td.RTL && !set->justify[i]) {
          ha = HAlignment::AlignRight;
        }
      }
      lx = rx + (ha == HAlignment::AlignCenter  ? room / 2
                 : ha == HAlignment::AlignRight ? room
                                                : 0);
    }
    const double shown = widths[i] + tw * static_cast<double>(set->spaces[i]);
    if (td.ShowLineBB) {
      appendColor(buf, Black, "RG");
      DrawRectSimple(buf, Rect(lx, ry - descent, lx + shown, ry - descent + lh));
    }
    if (tw > 0) {
      buf += "BT ";
      appendNum(buf, tw, 2);
      buf += "Tw ";
    } else {
      buf += "BT 0 Tw ";
    }
    appendColor(buf, td.StrokeCol, "RG");
    appendColor(buf, td.FillCol, "rg");
    appendNum(buf, lx, 2);
    appendNum(buf, ry, 2);
    buf += "Td 0 Tr ";
    buf += set->shows[i];
    buf += "ET ";
    ry -= lh;
  }
  buf += "Q ";

  if (td.HairCross) {
    DrawHairCross(buf, area, x, y);
  }
  if (td.ShowPosition) {
    DrawCircle(buf, x, y, 5, Black, Red);
  }
  return box;
}

} // namespace

Result<Rectangle> WriteColumn(std::string& buf, const Rectangle& area, double width,
                              const TextDescriptor& td) {
  return writeBlock(buf, area, width, td, Breaking{width, 0, 0});
}

Result<Rectangle> WriteMultiLineAnchored(std::string& buf, const Rectangle& area, Anchor a,
                                         TextDescriptor td, std::optional<Rectangle> crop) {
  const double w = area.Width();
  const double h = area.Height();
  HAlignment ha = HAlignment::AlignLeft;
  VAlignment va = VAlignment::AlignMiddle;
  double x = 0, y = -1;
  switch (a) {
  case Anchor::TopLeft:
    ha = HAlignment::AlignLeft, va = VAlignment::AlignTop, x = 0, y = h;
    break;
  case Anchor::TopCenter:
    ha = HAlignment::AlignCenter, va = VAlignment::AlignTop, x = -1, y = h;
    break;
  case Anchor::TopRight:
    ha = HAlignment::AlignRight, va = VAlignment::AlignTop, x = w, y = h;
    break;
  case Anchor::Left:
    ha = HAlignment::AlignLeft, va = VAlignment::AlignMiddle, x = 0, y = -1;
    break;
  case Anchor::Center:
    ha = HAlignment::AlignCenter, va = VAlignment::AlignMiddle, x = -1, y = -1;
    break;
  case Anchor::Right:
    ha = HAlignment::AlignRight, va = VAlignment::AlignMiddle, x = w, y = -1;
    break;
  case Anchor::BottomLeft:
    ha = HAlignment::AlignLeft, va = VAlignment::AlignBottom, x = 0, y = 0;
    break;
  case Anchor::BottomCenter:
    ha = HAlignment::AlignCenter, va = VAlignment::AlignBottom, x = -1, y = 0;
    break;
  case Anchor::BottomRight:
    ha = HAlignment::AlignRight, va = VAlignment::AlignBottom, x = w, y = 0;
    break;
  case Anchor::Full:
    // A block that fills the area starts at its top left corner.
    ha = HAlignment::AlignLeft, va = VAlignment::AlignTop, x = 0, y = h;
    break;
  }
  td.HAlign = ha;
  td.VAlign = va;
  td.X = x;
  td.Y = y;
  // The edge correction moves a line wider than the area left until it ends at the area's
  // right edge; a line so wide that it would then start left of the visible page is broken to
  // the area's width instead.
  Breaking breaking;
  if (crop) {
    breaking.keep = area.UR.X - crop->LL.X;
    breaking.fit = area.Width();
  }
  return writeBlock(buf, area, 0, td, breaking);
}

} // namespace pagrino
