/*
 * Writes a TrueType font into a PDF document as a composite font that holds only the glyphs in
 * use. The glyph id serves throughout as the character code: the widths, the ToUnicode map and the
 * font program are all reached by it. EmbedFont drives the rest, adding each object before the one
 * that refers to it, and reads the used glyphs several times, so the text must be complete before
 * it is called.
 */
#include "truetype/embedding.h"

#include "base/utf8.h"
#include "pdf/flate.h"

#include <cmath>

namespace pagrino::truetype {
namespace {

// A ToUnicode map lists at most 100 codes per block.
constexpr size_t kCMapBlock = 100;

// Font units to the thousandths of an em that PDF font metrics use.
double perMille(const PreparedFont& f, int v) {
  // unitsPerEm must not be zero. With 2048 units per em, an advance of 1024 gives 500 and one of
  // 1000 gives 488.28125.
  return static_cast<double>(v) * 1000.0 / static_cast<double>(f.unitsPerEm);
}

int64_t perMilleRounded(const PreparedFont& f, int v) {
  return static_cast<int64_t>(std::lround(perMille(f, v)));
}

// W: each run of consecutive glyph ids as its first id and the list of their widths.
pdf::Array widths(const Font& font) {
  const PreparedFont& f = font.prepared();
  pdf::Array w;
  pdf::Array run;
  // An int, so that it can start at a value no glyph id has and can hold 65536 after glyph 65535
  // without wrapping to 0.
  int next = -1;
  for (uint16_t g : font.usedGlyphs()) {
    // A gap closes the run: glyphs 3, 4 and 7 give [3 [w3 w4] 7 [w7]]. This counts on usedGlyphs
    // being in ascending order to keep the runs long.
    if (g != next && !run.empty()) {
      w.emplace_back(std::move(run));
      run = pdf::Array{};
    }
    if (run.empty()) {
      w.emplace_back(static_cast<int>(g));
    }
    // A glyph beyond the width table is listed with width 0; left out of W, it would get the PDF
    // default of 1000.
    const int advance = g < f.advanceWidths.size() ? f.advanceWidths[g] : 0;
    const double width = perMille(f, advance);
    // Whole widths are stored as integers, the others unrounded, so that advances do not drift
    // along a line.
    if (width == std::floor(width)) {
      run.emplace_back(static_cast<int64_t>(width));
    } else {
      run.emplace_back(width);
    }
    next = g + 1;
  }
  if (!run.empty()) {
    w.emplace_back(std::move(run));
  }
  return w;
}

Result<pdf::Ref> addFlate(pdf::Document& doc, std::string_view bytes, pdf::Dict dict) {
  Result<std::string> data = pdf::Deflate(bytes);
  if (!data.ok()) {
    return data.error();
  }
  dict.set("Filter", pdf::Name{"FlateDecode"});
  return doc.add(pdf::Stream{std::move(dict), std::move(*data)});
}

} // namespace

// The same name and glyph list give the same tag, so output is repeatable; a different order of
// the glyphs changes the hash.
std::string SubsetTag(const std::string& postScriptName, const std::vector<uint16_t>& glyphs) {
  // FNV-1a over the name and the glyph ids.
  uint64_t h = 14695981039346656037u;
  auto mix = [&h](unsigned char b) {
    h ^= b;
    h *= 1099511628211u;
  };
  for (char c : postScriptName) {
    mix(static_cast<unsigned char>(c));
  }
  for (uint16_t g : glyphs) {
    mix(static_cast<unsigned char>(g >> 8));
    mix(static_cast<unsigned char>(g & 0xFF));
  }
  std::string tag(6, 'A');
  for (char& c : tag) {
    // Takes base-26 digits from the low end, as the six capital letters PDF asks for before the
    // "+": a hash of 27 would give BBAAAA.
    c = static_cast<char>('A' + h % 26);
    h /= 26;
  }
  return tag;
}

std::string ToUnicodeCMap(const Font& font) {
  std::vector<uint16_t> mapped;
  for (uint16_t g : font.usedGlyphs()) {
    // Glyphs without text are dropped before the blocks are formed, because each block must state
    // its exact number of entries.
    if (!font.textOf(g).empty()) {
      mapped.push_back(g);
    }
  }
  std::string out = "/CIDInit /ProcSet findresource begin\n"
                    "12 dict begin\n"
                    "begincmap\n"
                    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                    "/CMapName /Adobe-Identity-UCS def\n"
                    "/CMapType 2 def\n"
                    "1 begincodespacerange\n"
                    "<0000> <FFFF>\n"
                    "endcodespacerange\n";
  for (size_t i = 0; i < mapped.size(); i += kCMapBlock) {
    // The last block takes the remainder: 250 mapped glyphs give blocks of 100, 100 and 50, and
    // none give no block at all.
    const size_t n = std::min(kCMapBlock, mapped.size() - i);
    out += std::to_string(n);
    out += " beginbfchar\n";
    for (size_t k = i; k < i + n; ++k) {
      out += '<';
      AppendHex4(out, mapped[k]);
      out += "> <";
      // The target may be longer than one character: a glyph standing for "fi" maps to <00660069>.
      AppendUTF16Hex(out, font.textOf(mapped[k]));
      out += ">\n";
    }
    out += "endbfchar\n";
  }
  out += "endcmap\n"
         "CMapName currentdict /CMap defineresource pop\n"
         "end\n"
         "end\n";
  return out;
}

// Returns the reference of the Type0 font, the one that text has to select. The subset must keep
// the original glyph ids, since both Identity-H and the Identity CIDToGIDMap pass a code through
// unchanged.
Result<pdf::Ref> EmbedFont(pdf::Document& doc, const Font& font) {
  const PreparedFont& f = font.prepared();
  Result<std::string> program = font.subset();
  if (!program.ok()) {
    return program.error();
  }
  const std::string baseFont =
      SubsetTag(f.postScriptName, font.usedGlyphs()) + "+" + f.postScriptName;

  Result<pdf::Ref> file =
      addFlate(doc, *program, pdf::Dict{{"Length1", static_cast<int64_t>(program->size())}});
  if (!file.ok()) {
    return file.error();
  }
  // Symbolic: the glyphs are reached by id, not through a standard character set.
  const pdf::Ref descriptor = doc.add(pdf::Dict{
      {"Type", pdf::Name{"FontDescriptor"}},
      {"FontName", pdf::Name{baseFont}},
      {"Flags", 4},
      {"FontBBox", pdf::Array{perMilleRounded(f, f.bboxLLx), perMilleRounded(f, f.bboxLLy),
                              perMilleRounded(f, f.bboxURx), perMilleRounded(f, f.bboxURy)}},
      {"ItalicAngle", 0},
      {"Ascent", perMilleRounded(f, f.ascender)},
      {"Descent", perMilleRounded(f, f.descender)},
      {"CapHeight", perMilleRounded(f, f.capHeight)},
      {"StemV", 80},
      {"FontFile2", *file}});
  const pdf::Ref cidFont =
      doc.add(pdf::Dict{{"Type", pdf::Name{"Font"}},
                        {"Subtype", pdf::Name{"CIDFontType2"}},
                        {"BaseFont", pdf::Name{baseFont}},
                        {"CIDSystemInfo", pdf::Dict{{"Registry", pdf::LiteralString{"Adobe"}},
                                                    {"Ordering", pdf::LiteralString{"Identity"}},
                                                    {"Supplement", 0}}},
                        {"FontDescriptor", descriptor},
                        {"W", widths(font)},
                        {"CIDToGIDMap", pdf::Name{"Identity"}}});
  Result<pdf::Ref> toUnicode = addFlate(doc, ToUnicodeCMap(font), pdf::Dict{});
  if (!toUnicode.ok()) {
    return toUnicode.error();
  }
  return doc.add(pdf::Dict{{"Type", pdf::Name{"Font"}},
                           {"Subtype", pdf::Name{"Type0"}},
                           {"BaseFont", pdf::Name{baseFont}},
                           {"Encoding", pdf::Name{"Identity-H"}},
                           {"DescendantFonts", pdf::Array{cidFont}},
                           {"ToUnicode", *toUnicode}});
}

} // namespace pagrino::truetype
