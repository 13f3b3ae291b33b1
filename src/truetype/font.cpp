#include "truetype/font.h"

#include "base/utf8.h"
#include "messages.h"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>

namespace pagrino::truetype {

// The library's objects for one font, made once per run.
struct Font::Handles {
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  hb_buffer_t* buffer = nullptr;

  Handles() = default;
  Handles(const Handles&) = delete;
  Handles& operator=(const Handles&) = delete;
  ~Handles() {
    if (buffer != nullptr) {
      hb_buffer_destroy(buffer);
    }
    if (font != nullptr) {
      hb_font_destroy(font);
    }
    if (face != nullptr) {
      hb_face_destroy(face);
    }
    if (blob != nullptr) {
      hb_blob_destroy(blob);
    }
  }
};

namespace {

// Longer texts of one glyph (a long run of characters joined into one cluster) go into marked
// content rather than into the ToUnicode map, whose entries are meant to be short.
constexpr size_t kMaxMappedText = 32;

// Characters that shaping passes over when it looks back for the glyph a mark attaches to:
// those that Unicode calls default ignorable (format controls, variation selectors, the
// combining grapheme joiner, ...).
bool isDefaultIgnorable(char32_t c) {
  return c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x115F && c <= 0x1160) ||
         (c >= 0x17B4 && c <= 0x17B5) || (c >= 0x180B && c <= 0x180F) ||
         (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) ||
         c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) ||
         (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) ||
         (c >= 0xE0000 && c <= 0xE0FFF);
}

// A cluster's text in its composed form: a letter typed as a base and combining marks, drawn as
// one glyph, is copied out as the one precomposed letter (NFC) that the glyph shows. Marks that
// compose with nothing before them stay as they are.
std::u32string composed(std::u32string t) {
  if (t.size() < 2) {
    return t;
  }
  hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
  std::u32string out;
  out.reserve(t.size());
  out += t[0];
  // Canonical composition: a mark joins the last starter unless a mark of the same class came
  // between them.
  size_t starter = 0;
  unsigned lastClass = 0;
  for (size_t i = 1; i < t.size(); ++i) {
    const char32_t c = t[i];
    const unsigned cls = hb_unicode_combining_class(funcs, c);
    hb_codepoint_t ab = 0;
    if ((lastClass == 0 && out.size() == starter + 1) || (lastClass != 0 && lastClass < cls)) {
      if (hb_unicode_compose(funcs, out[starter], c, &ab)) {
        out[starter] = static_cast<char32_t>(ab);
        continue;
      }
    }
    if (cls == 0) {
      starter = out.size();
    }
    lastClass = cls;
    out += c;
  }
  return out;
}

} // namespace

Result<std::unique_ptr<Font>> Font::Open(std::shared_ptr<const PreparedFont> prepared) {
  auto hb = std::make_unique<Handles>();
  // The font program stays in the prepared font, which the Font keeps alive.
  const std::string_view program = prepared->fontData.view();
  hb->blob = hb_blob_create(program.data(), static_cast<unsigned>(program.size()),
                            HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb->face = hb_face_create(hb->blob, 0);
  hb->font = hb_font_create(hb->face);
  hb->buffer = hb_buffer_create();
  if (!hb_buffer_allocation_successful(hb->buffer)) {
    return msg::OutOfMemory();
  }
  return std::unique_ptr<Font>(new Font(std::move(prepared), std::move(hb)));
}

Font::Font(std::shared_ptr<const PreparedFont> prepared, std::unique_ptr<Handles> handles)
    : prepared_(std::move(prepared)), hb_(std::move(handles)),
      used_(std::max<size_t>(prepared_->advanceWidths.size(), 1)) {
  used_[0] = true; // the missing-glyph symbol is part of every font program
}

Font::~Font() = default;

bool Font::hasChar(char32_t c) const {
  const auto& map = prepared_->charMap;
  auto it = std::lower_bound(map.begin(), map.end(), c,
                             [](const auto& entry, char32_t cp) { return entry.first < cp; });
  return it != map.end() && it->first == c;
}

bool Font::attaches(char32_t c) const {
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
  case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
  case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
  case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    return true;
  default:
    break;
  }
  if (isDefaultIgnorable(c)) {
    return true;
  }
  // The font decides what it draws as a mark, whatever the character's own category.
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(hb_->font, c, &glyph) &&
         hb_ot_layout_get_glyph_class(hb_->face, glyph) == HB_OT_LAYOUT_GLYPH_CLASS_MARK;
}

Error Font::checkMarkRuns(std::u32string_view chars) const {
  // Each mark that the shaper attaches looks back over the marks before it for its base, so a
  // long run of them costs the square of its length: 40,000 take seconds, millions take hours.
  // Scripts stack a few marks on one character; a longer run is refused rather than shaped.
  size_t i = 0;
  while (i < chars.size()) {
    if (!attaches(chars[i])) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < chars.size() && attaches(chars[j])) {
      ++j;
    }
    if (j - i > kMaxMarksPerCharacter) {
      return msg::TooManyMarks(i > 0 ? chars[i - 1] : 0, j - i, kMaxMarksPerCharacter);
    }
    i = j;
  }
  return {};
}

bool Font::shapeBuffer(std::u32string_view chars, bool rtl, std::string_view lang) {
  hb_buffer_t* buf = hb_->buffer;
  hb_buffer_reset(buf);
  static_assert(sizeof(char32_t) == sizeof(uint32_t));
  hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(chars.data()),
                      static_cast<int>(chars.size()), 0, static_cast<int>(chars.size()));
  // Each character keeps a cluster of its own unless glyphs join characters (a ligature, a
  // character composed from a base and a mark), so that text maps back to glyphs finely.
  hb_buffer_set_cluster_level(buf, HB_BUFFER_CLUSTER_LEVEL_CHARACTERS);
  if (rtl) {
    hb_buffer_set_direction(buf, HB_DIRECTION_RTL);
  }
  if (!lang.empty()) {
    hb_buffer_set_language(buf,
                           hb_language_from_string(lang.data(), static_cast<int>(lang.size())));
  }
  hb_buffer_guess_segment_properties(buf);
  // HarfBuzz bounds each shaping by the buffer's length itself: at most 64 glyphs and 1024 of
  // its counted operations per character (never fewer than 16384), fixed when it is built. Its
  // look back for a mark's base is not counted among those operations; checkMarkRuns bounds it.
  hb_shape(hb_->font, buf, nullptr, 0);
  return hb_buffer_allocation_successful(buf) != 0;
}

Result<std::vector<int32_t>> Font::measure(std::u32string_view text, bool rtl,
                                           std::string_view lang) {
  if (Error e = checkMarkRuns(text)) {
    return e;
  }
  if (!shapeBuffer(text, rtl, lang)) {
    return msg::OutOfMemory();
  }
  unsigned n = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(hb_->buffer, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(hb_->buffer, nullptr);
  if (n > 0 && (infos == nullptr || pos == nullptr)) {
    return msg::OutOfMemory();
  }
  std::vector<int32_t> advances(text.size());
  for (unsigned i = 0; i < n; ++i) {
    if (infos[i].cluster < advances.size()) {
      advances[infos[i].cluster] += pos[i].x_advance;
    }
  }
  return advances;
}

int32_t Font::nominalAdvance(char32_t c) const {
  const auto& map = prepared_->charMap;
  auto it = std::lower_bound(map.begin(), map.end(), c,
                             [](const auto& entry, char32_t cp) { return entry.first < cp; });
  if (it == map.end() || it->first != c || it->second >= prepared_->advanceWidths.size()) {
    return 0;
  }
  return prepared_->advanceWidths[it->second];
}

Result<ShapedLine> Font::shape(std::string_view text, bool rtl, std::string_view lang,
                               std::vector<char32_t>& missing) {
  const std::u32string chars = ToUTF32(text);
  if (Error e = checkMarkRuns(chars)) {
    return e;
  }
  if (!shapeBuffer(chars, rtl, lang)) {
    return msg::OutOfMemory();
  }
  hb_buffer_t* buf = hb_->buffer;
  ShapedLine line;
  unsigned n = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buf, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
  if (!hb_buffer_allocation_successful(buf) || (n > 0 && (infos == nullptr || pos == nullptr))) {
    return msg::OutOfMemory();
  }
  line.glyphs.reserve(n);
  std::vector<uint32_t> clusters;
  clusters.reserve(n);
  for (unsigned i = 0; i < n; ++i) {
    Glyph g;
    // A glyph id the prepared font has no width for would be drawn without one.
    g.id = infos[i].codepoint < used_.size() ? static_cast<uint16_t>(infos[i].codepoint) : 0;
    g.advance = pos[i].x_advance;
    g.xOffset = pos[i].x_offset;
    g.yOffset = pos[i].y_offset;
    g.space = infos[i].cluster < chars.size() && chars[infos[i].cluster] == U' ';
    line.advance += g.advance;
    line.glyphs.push_back(g);
    clusters.push_back(std::min<uint32_t>(infos[i].cluster, static_cast<uint32_t>(chars.size())));
  }
  record(line, chars, clusters, missing);
  return line;
}

void Font::record(ShapedLine& line, const std::u32string& text,
                  const std::vector<uint32_t>& clusters, std::vector<char32_t>& missing) {
  // Clusters stand in the glyph list as runs of equal values, ascending left to right and
  // descending right to left; a cluster's text runs from its value to the next higher one.
  std::vector<uint32_t> starts(clusters);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  auto textEnd = [&](uint32_t start) {
    auto it = std::upper_bound(starts.begin(), starts.end(), start);
    return it == starts.end() ? static_cast<uint32_t>(text.size()) : *it;
  };

  size_t i = 0;
  while (i < line.glyphs.size()) {
    size_t j = i + 1;
    while (j < line.glyphs.size() && clusters[j] == clusters[i]) {
      ++j;
    }
    const uint32_t start = clusters[i];
    const std::u32string t = composed(text.substr(start, textEnd(start) - start));
    for (size_t k = i; k < j; ++k) {
      used_[line.glyphs[k].id] = true;
      if (line.glyphs[k].id == 0) {
        noteMissing(t, missing);
      }
    }
    // One glyph for the cluster: the ToUnicode map carries its text unless the glyph already
    // stands for another.
    bool mapped = false;
    if (j == i + 1 && !t.empty() && t.size() <= kMaxMappedText) {
      std::u32string& known = textOf_[line.glyphs[i].id];
      if (known.empty()) {
        known = t;
      }
      mapped = known == t;
    }
    if (!mapped && !t.empty()) {
      line.actualTexts.push_back(ActualText{i, j - i, t});
    }
    i = j;
  }
}

void Font::noteMissing(const std::u32string& cluster, std::vector<char32_t>& missing) const {
  for (char32_t c : cluster) {
    if (!hasChar(c) && std::find(missing.begin(), missing.end(), c) == missing.end()) {
      missing.push_back(c);
    }
  }
}

std::vector<uint16_t> Font::usedGlyphs() const {
  std::vector<uint16_t> ids;
  for (size_t g = 0; g < used_.size(); ++g) {
    if (used_[g]) {
      ids.push_back(static_cast<uint16_t>(g));
    }
  }
  return ids;
}

const std::u32string& Font::textOf(uint16_t glyph) const {
  static const std::u32string none;
  const auto it = textOf_.find(glyph);
  return it != textOf_.end() ? it->second : none;
}

// HarfBuzz learns which characters' entries the subset's character map keeps fast when it is
// handed those characters, and by reading its whole character map when it is handed glyph ids.
// The characters whose glyphs are shown give the same subset when every glyph shown (beyond
// the missing-glyph symbol, which every subset has) is some character's, and HarfBuzz maps each
// of those characters to the glyph that the prepared font's map gives. Empty when not.
std::vector<uint32_t> Font::charactersOfUsedGlyphs() const {
  std::vector<uint32_t> chars;
  std::vector<bool> reached(used_.size());
  for (const auto& [code, glyph] : prepared_->charMap) {
    if (glyph == 0 || glyph >= used_.size() || !used_[glyph]) {
      continue;
    }
    hb_codepoint_t mapped = 0;
    if (!hb_font_get_nominal_glyph(hb_->font, code, &mapped) || mapped != glyph) {
      return {};
    }
    chars.push_back(code);
    reached[glyph] = true;
  }
  for (size_t g = 1; g < used_.size(); ++g) {
    if (used_[g] && !reached[g]) {
      return {}; // a form that shaping chose, such as a dotless j under an accent
    }
  }
  return chars;
}

Result<std::string> Font::subset() const { return cut(charactersOfUsedGlyphs()); }

Result<std::string> Font::subsetFromGlyphIds() const { return cut({}); }

Result<std::string> Font::cut(const std::vector<uint32_t>& chars) const {
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (input == nullptr) {
    return msg::OutOfMemory();
  }
  if (chars.empty()) {
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    for (uint16_t g : usedGlyphs()) {
      hb_set_add(glyphs, g);
    }
  } else {
    hb_set_t* unicodes = hb_subset_input_unicode_set(input);
    for (uint32_t c : chars) {
      hb_set_add(unicodes, c);
    }
  }
  // Text is shaped before it reaches the file: the layout tables serve no one there, and
  // without the substitutions the subset takes no glyphs that no page shows.
  hb_set_t* drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "morx", "mort",
                          "kerx", "vhea", "vmtx", "VORG"}) {
    hb_tag_t t = 0;
    for (int k = 0; k < 4; ++k) {
      t = (t << 8) | static_cast<unsigned char>(tag[k]);
    }
    hb_set_add(drop, t);
  }
  // Missing characters are drawn as the missing-glyph symbol, so it keeps its outline.
  hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
  hb_face_t* cutFace = hb_subset_or_fail(hb_->face, input);
  hb_subset_input_destroy(input);
  if (cutFace == nullptr) {
    return msg::CannotSubset(prepared_->postScriptName);
  }
  hb_blob_t* blob = hb_face_reference_blob(cutFace);
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  std::string program(data != nullptr ? data : "", data != nullptr ? length : 0);
  hb_blob_destroy(blob);
  hb_face_destroy(cutFace);
  if (program.empty()) {
    return msg::CannotSubset(prepared_->postScriptName);
  }
  return program;
}

Error CheckDrawable(std::shared_ptr<const PreparedFont> prepared) {
  auto font = Font::Open(prepared);
  if (!font.ok()) {
    return font.error();
  }
  hb_face_t* face = (*font)->hb_->face;
  hb_font_t* hbFont = (*font)->hb_->font;
  const unsigned glyphs = hb_face_get_glyph_count(face);
  if (glyphs != prepared->advanceWidths.size()) {
    return Error::msg("its font program cannot be read for drawing (" + std::to_string(glyphs) +
                      " of " + std::to_string(prepared->advanceWidths.size()) + " glyphs)");
  }
  // Shaping takes the glyphs from the font program's character map, the missing-character
  // warnings and the ToUnicode map from the prepared one: they must agree.
  std::string sample;
  for (const auto& [code, glyph] : prepared->charMap) {
    hb_codepoint_t mapped = 0;
    if (!hb_font_get_nominal_glyph(hbFont, code, &mapped) || mapped != glyph) {
      return Error::format("its character map cannot be read for drawing (U+%04X)",
                           static_cast<unsigned>(code));
    }
    constexpr size_t kSampleBytes = 256;
    if (sample.size() < kSampleBytes && code >= 0x20 && code != 0x7F) {
      AppendRune(sample, static_cast<int32_t>(code));
    }
  }
  std::vector<char32_t> missing;
  auto line = (*font)->shape(sample, false, {}, missing);
  if (!line.ok()) {
    return line.error();
  }
  if (auto cut = (*font)->subset(); !cut.ok()) {
    return Error::msg("its font program cannot be subset");
  }
  return {};
}

} // namespace pagrino::truetype
