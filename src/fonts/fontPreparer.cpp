#include "fonts/fontPreparer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <limits>
#include <vector>

namespace pagrino {
namespace {

// Owns a library handle and a face for the length of one preparation.
class Face {
public:
  ~Face() {
    if (face_ != nullptr) {
      FT_Done_Face(face_);
    }
    if (lib_ != nullptr) {
      FT_Done_FreeType(lib_);
    }
  }
  FT_Error open(std::string_view data) {
    if (FT_Error err = FT_Init_FreeType(&lib_)) {
      lib_ = nullptr;
      return err;
    }
    return FT_New_Memory_Face(lib_, reinterpret_cast<const FT_Byte*>(data.data()),
                              static_cast<FT_Long>(data.size()), 0, &face_);
  }
  FT_Face get() const { return face_; }

private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

bool fitsI16(long v) {
  return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

Error failed(const char* what, FT_Error err) {
  return Error::format("%s (FreeType error %d)", what, err);
}

// The licence bits (OS/2 fsType) against embedding a subset of the outlines, as every
// document that uses the font does. Of several usage bits the least restrictive counts.
Error checkLicence(FT_Face f) {
  const FT_UShort bits = FT_Get_FSType_Flags(f);
  if ((bits & 0x000E) == FT_FSTYPE_RESTRICTED_LICENSE_EMBEDDING) {
    return Error::msg("its licence does not allow embedding");
  }
  if ((bits & FT_FSTYPE_BITMAP_EMBEDDING_ONLY) != 0) {
    return Error::msg("its licence allows embedding bitmaps only");
  }
  if ((bits & FT_FSTYPE_NO_SUBSETTING) != 0) {
    return Error::msg("its licence does not allow embedding a subset");
  }
  return {};
}

// The kind of font file by its first four bytes. FreeType also opens WOFF files and font
// collections, but documents embed a plain TrueType font program, which is what the subsetter
// reads; a WOFF file handed on would draw nothing.
Error checkFileKind(std::string_view program) {
  const std::string_view tag = program.substr(0, 4);
  if (tag == "wOFF" || tag == "wOF2") {
    return Error::msg("a WOFF font; install the TrueType font (.ttf) it was made from");
  }
  if (tag == "ttcf") {
    return Error::msg("a font collection; install one TrueType font (.ttf) of it");
  }
  if (tag == "OTTO") {
    return Error::msg("not a TrueType font (PostScript outlines)");
  }
  if (tag != std::string_view("\0\1\0\0", 4) && tag != "true") {
    return Error::msg("not a TrueType font");
  }
  return {};
}

// Without horizontal metrics every glyph would be drawn on the spot of the one before.
Error checkMetrics(FT_Face f) {
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA));
  if (hhea == nullptr || hhea->number_Of_HMetrics == 0) {
    return Error::msg("it has no horizontal metrics (hhea)");
  }
  return {};
}

} // namespace

Result<PreparedFont> PrepareTrueType(std::string_view fontProgram) {
  Face face;
  if (FT_Error err = face.open(fontProgram)) {
    if (err == FT_Err_Unknown_File_Format) {
      return Error::msg("not a font file");
    }
    return failed("not a font file, or a damaged one", err);
  }
  FT_Face f = face.get();
  if (Error e = checkFileKind(fontProgram)) {
    return e;
  }
  if (!FT_IS_SFNT(f) || !FT_IS_SCALABLE(f)) {
    return Error::msg("not a TrueType font");
  }
  // Documents embed the font as TrueType outlines; PostScript (CFF) outlines would need
  // another kind of font object.
  FT_ULong glyfLength = 0;
  if (FT_Load_Sfnt_Table(f, TTAG_glyf, 0, nullptr, &glyfLength) != 0) {
    return Error::msg("not a TrueType font (PostScript outlines)");
  }
  if (Error e = checkLicence(f)) {
    return e;
  }
  if (Error e = checkMetrics(f)) {
    return e;
  }

  PreparedFont font;
  const char* psName = FT_Get_Postscript_Name(f);
  if (psName == nullptr || psName[0] == '\0') {
    return Error::msg("the font has no PostScript name");
  }
  font.postScriptName = psName;
  font.unitsPerEm = f->units_per_EM;
  if (!fitsI16(f->bbox.xMin) || !fitsI16(f->bbox.yMin) || !fitsI16(f->bbox.xMax) ||
      !fitsI16(f->bbox.yMax)) {
    return Error::msg("bounding box out of range");
  }
  font.bboxLLx = static_cast<int16_t>(f->bbox.xMin);
  font.bboxLLy = static_cast<int16_t>(f->bbox.yMin);
  font.bboxURx = static_cast<int16_t>(f->bbox.xMax);
  font.bboxURy = static_cast<int16_t>(f->bbox.yMax);
  font.ascender = f->ascender;
  font.descender = f->descender;
  // The cap height lives in the OS/2 table from its version 2 on; older fonts get the ascender.
  font.capHeight = font.ascender;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
      os2 != nullptr && os2->version >= 2 && os2->version != 0xFFFF) {
    font.capHeight = os2->sCapHeight;
  }

  if (FT_Error err = FT_Select_Charmap(f, FT_ENCODING_UNICODE)) {
    return failed("no Unicode char map", err);
  }
  FT_UInt glyph = 0;
  for (FT_ULong code = FT_Get_First_Char(f, &glyph); glyph != 0;
       code = FT_Get_Next_Char(f, code, &glyph)) {
    if (code <= 0x10FFFF && glyph < static_cast<FT_UInt>(f->num_glyphs)) {
      font.charMap.emplace_back(static_cast<uint32_t>(code), static_cast<uint16_t>(glyph));
    }
  }
  std::sort(font.charMap.begin(), font.charMap.end());
  font.charMap.erase(std::unique(font.charMap.begin(), font.charMap.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     font.charMap.end());

  if (font.charMap.empty()) {
    return Error::msg("its Unicode char map maps no character to a glyph");
  }
  if (f->num_glyphs <= 0 || f->num_glyphs > 65535) {
    return Error::msg("glyph count out of range");
  }
  const auto glyphCount = static_cast<FT_UInt>(f->num_glyphs);
  std::vector<FT_Fixed> advances(glyphCount);
  if (FT_Error err = FT_Get_Advances(f, 0, glyphCount, FT_LOAD_NO_SCALE, advances.data())) {
    return failed("cannot read the advance widths", err);
  }
  font.advanceWidths.reserve(glyphCount);
  for (FT_Fixed a : advances) {
    font.advanceWidths.push_back(static_cast<uint16_t>(std::clamp<FT_Fixed>(a, 0, 65535)));
  }
  if (std::all_of(font.advanceWidths.begin(), font.advanceWidths.end(),
                  [](uint16_t w) { return w == 0; })) {
    return Error::msg("it has no horizontal metrics (every advance width is 0)");
  }

  font.fontData = SharedBytes(std::string(fontProgram));
  return font;
}

} // namespace pagrino
