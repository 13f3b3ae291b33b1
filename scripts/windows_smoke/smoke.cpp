// Uses each library of the Windows build once on real data and cross-checks the results
// between them: prints what it saw and exits non-zero on the first surprise.
//
//   smoke FONT.ttf
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-subset.h>
#include <hb.h>
#include <rapidjson/document.h>
#include <yaml-cpp/yaml.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Exits without releasing the library objects main has open; the end of the process reclaims them.
[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "smoke: FAILED: %s\n", what);
  std::fflush(stdout);
  std::exit(1);
}

// A plain function instead of assert, because many callers do the real library call inside the
// argument, and that must also run in builds with NDEBUG.
void check(bool ok, const char* what) {
  if (!ok)
    fail(what);
}

std::vector<unsigned char> read_file(const char* path) {
  // Binary mode matters on Windows, where text mode would translate line ends and corrupt the
  // font.
  std::ifstream in(path, std::ios::binary);
  check(static_cast<bool>(in), "cannot open the font file");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The header that a font file begins with: 0x00010000 for TrueType outlines.
bool is_truetype(const std::vector<unsigned char>& data) {
  static const unsigned char tag[4] = {0x00, 0x01, 0x00, 0x00};
  // The size test comes first so that memcmp never reads past a short or empty file. OpenType
  // fonts with CFF outlines begin with "OTTO" and are refused.
  return data.size() > 12 && std::memcmp(data.data(), tag, 4) == 0;
}

void yaml_and_json() {
  const YAML::Node doc = YAML::Load("title: Cover sheet\npage: {width: 595, height: 842}\n"
                                    "authors: [Siân, Tŷ Mawr]\n");
  const int width = doc["page"]["width"].as<int>();
  const int height = doc["page"]["height"].as<int>();
  const auto authors = doc["authors"].as<std::vector<std::string>>();
  check(width == 595 && height == 842, "YAML page size");
  check(authors.size() == 2 && authors[1] == "Tŷ Mawr", "YAML author list");
  std::printf("yaml-cpp: title \"%s\", page %dx%d, %zu authors, second \"%s\"\n",
              doc["title"].as<std::string>().c_str(), width, height, authors.size(),
              authors[1].c_str());

  rapidjson::Document json;
  json.Parse(R"({"glyphs": [1, 2, 3], "name": "Tŷ"})");
  // The parse error has to be tested first: looking up a member in a document that failed to parse
  // trips an assertion in RapidJSON.
  check(!json.HasParseError() && json["glyphs"].Size() == 3, "RapidJSON document");
  std::printf("RapidJSON: %u glyph ids, name \"%s\"\n", json["glyphs"].Size(),
              json["name"].GetString());
}

} // namespace

// Returns 2 for wrong usage and 0 on success; a failed check exits with 1 through fail.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: smoke FONT.ttf\n");
    return 2;
  }
  yaml_and_json();

  // FreeType, from memory.
  const std::vector<unsigned char> font = read_file(argv[1]);
  check(is_truetype(font), "the font file is not TrueType");
  FT_Library ft = nullptr;
  check(FT_Init_FreeType(&ft) == 0, "FT_Init_FreeType");
  FT_Face face = nullptr;
  // FreeType does not copy the data, so the font vector must outlive the face.
  check(FT_New_Memory_Face(ft, font.data(), static_cast<FT_Long>(font.size()), 0, &face) == 0,
        "FT_New_Memory_Face");
  // Sizes are in 1/64 point, and a width of 0 means the same as the height. At 72 dpi a pixel
  // equals a point, so an advance of 448 prints as 448 / 64 = 7.00 pt.
  check(FT_Set_Char_Size(face, 0, 12 * 64, 72, 72) == 0, "FT_Set_Char_Size");
  check(FT_Load_Char(face, 'T', FT_LOAD_DEFAULT) == 0, "FT_Load_Char");
  std::printf("FreeType %d.%d.%d: %s %s, %ld glyphs, %u units/em, 'T' advances %.2f pt at 12 pt\n",
              FREETYPE_MAJOR, FREETYPE_MINOR, FREETYPE_PATCH, face->family_name, face->style_name,
              face->num_glyphs, face->units_per_EM, face->glyph->advance.x / 64.0);

  // HarfBuzz shaping "ffi Tŷ" with its built-in Unicode functions.
  const char* text = "ffi T\xC5\xB7"; // U+0177 LATIN SMALL LETTER Y WITH CIRCUMFLEX
  // The text has 7 bytes but 6 code points, since ŷ takes two bytes in UTF-8. The ligature check
  // below compares against this number.
  const unsigned code_points = 6;
  // The blob only refers to the vector's memory and has no destroy callback, so the vector remains
  // the owner.
  hb_blob_t* blob =
      hb_blob_create(reinterpret_cast<const char*>(font.data()), static_cast<unsigned>(font.size()),
                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* hb_face = hb_face_create(blob, 0);
  hb_font_t* hb_font = hb_font_create(hb_face);
  check(hb_face_get_glyph_count(hb_face) == static_cast<unsigned>(face->num_glyphs),
        "HarfBuzz and FreeType disagree on the glyph count");
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_utf8(buf, text, -1, 0, -1);
  // Derives script, direction and language from the buffer's content, so it has to follow adding
  // the text and precede hb_shape, which needs a direction.
  hb_buffer_guess_segment_properties(buf);
  check(hb_buffer_get_script(buf) == HB_SCRIPT_LATIN, "script of the text");
  hb_shape(hb_font, buf, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
  // Runs parallel to info, with count entries each. Both arrays belong to the buffer and are valid
  // only while it is unchanged.
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
  std::printf("HarfBuzz %s: \"%s\" -> %u glyphs from %u code points:", hb_version_string(), text,
              count, code_points);
  std::set<hb_codepoint_t> used;
  int width = 0;
  for (unsigned i = 0; i < count; ++i) {
    // After shaping, codepoint holds a glyph id and cluster the byte offset in the text: 0 for the
    // ffi ligature, 3 for the space, 4 for T and 5 for ŷ.
    std::printf(" gid %u (cluster %u)", info[i].codepoint, info[i].cluster);
    check(info[i].codepoint != 0, "a character has no glyph");
    used.insert(info[i].codepoint);
    // No scale was set on the HarfBuzz font, so advances are in font units.
    width += pos[i].x_advance;
  }
  std::printf(", width %d units\n", width);
  // A full ffi ligature turns the 6 code points into 4 glyphs. Without any ligature the count
  // would stay at 6.
  check(count < code_points, "no ligature formed for ffi");
  // The last two clusters are T and ŷ, unligated: the same glyphs FreeType's cmap names.
  check(info[count - 2].codepoint == FT_Get_Char_Index(face, 'T'), "glyph of T");
  check(info[count - 1].codepoint == FT_Get_Char_Index(face, 0x177), "glyph of y circumflex");

  // hb-subset: keep the shaped glyphs only.
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  check(input != nullptr, "hb_subset_input_create_or_fail");
  for (hb_codepoint_t gid : used)
    hb_set_add(hb_subset_input_glyph_set(input), gid);
  // Glyphs are renumbered by default, so the ids in used do not apply to the subset. The checks
  // below go by counts and characters instead.
  hb_face_t* subset = hb_subset_or_fail(hb_face, input);
  check(subset != nullptr, "hb_subset_or_fail");
  // This reference keeps subset_data valid, and sub_face reads from it until it is released.
  hb_blob_t* subset_blob = hb_face_reference_blob(subset);
  unsigned subset_size = 0;
  const char* subset_data = hb_blob_get_data(subset_blob, &subset_size);
  const unsigned subset_glyphs = hb_face_get_glyph_count(subset);
  // .notdef, the shaped glyphs and any components of composite glyphs.
  check(subset_glyphs > used.size() && subset_glyphs < hb_face_get_glyph_count(hb_face),
        "subset glyph count");
  // Needs a font much larger than the few glyphs kept: with 500000 bytes the subset must stay
  // below 50000.
  check(subset_size > 0 && subset_size < font.size() / 10, "subset size");

  // The subset must be a font FreeType reads, with T still mapped and Q gone.
  FT_Face sub_face = nullptr;
  check(FT_New_Memory_Face(ft, reinterpret_cast<const FT_Byte*>(subset_data),
                           static_cast<FT_Long>(subset_size), 0, &sub_face) == 0,
        "FreeType cannot open the subset");
  check(sub_face->num_glyphs == static_cast<FT_Long>(subset_glyphs),
        "subset glyph count in FreeType");
  check(std::strcmp(sub_face->family_name, face->family_name) == 0, "subset family name");
  check(FT_Get_Char_Index(sub_face, 'T') != 0, "T lost in the subset");
  // Q is not in the shaped text, so finding no glyph for it shows that the character map was cut
  // down too. Index 0 means unmapped.
  check(FT_Get_Char_Index(sub_face, 'Q') == 0, "Q kept in the subset");
  std::printf("hb-subset: %zu bytes, %ld glyphs -> %u bytes, %u glyphs\n", font.size(),
              face->num_glyphs, subset_size, subset_glyphs);

  // zlib: deflate the subset and inflate it back.
  uLongf packed_size = compressBound(subset_size);
  std::vector<Bytef> packed(packed_size);
  check(compress2(packed.data(), &packed_size, reinterpret_cast<const Bytef*>(subset_data),
                  subset_size, Z_BEST_COMPRESSION) == Z_OK,
        "compress2");
  // Exactly the original size, so data that inflates to more makes uncompress fail instead of
  // being cut off unnoticed.
  std::vector<Bytef> unpacked(subset_size);
  uLongf unpacked_size = subset_size;
  check(uncompress(unpacked.data(), &unpacked_size, packed.data(), packed_size) == Z_OK,
        "uncompress");
  check(unpacked_size == subset_size && std::memcmp(unpacked.data(), subset_data, subset_size) == 0,
        "inflated bytes differ");
  check(packed_size < subset_size, "deflate did not shrink the subset");
  std::printf("zlib %s: subset deflated %u -> %lu bytes, inflated back identical\n", zlibVersion(),
              subset_size, static_cast<unsigned long>(packed_size));

  // sub_face goes before the blob whose memory it reads, and both FreeType faces go before the
  // library, which would otherwise destroy them itself. The HarfBuzz objects are reference
  // counted, so their order among themselves is free.
  FT_Done_Face(sub_face);
  hb_blob_destroy(subset_blob);
  hb_face_destroy(subset);
  hb_subset_input_destroy(input);
  hb_buffer_destroy(buf);
  hb_font_destroy(hb_font);
  hb_face_destroy(hb_face);
  hb_blob_destroy(blob);
  FT_Done_Face(face);
  FT_Done_FreeType(ft);
  std::printf("smoke: all checks passed\n");
  return 0;
}
