#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

// PNG files made from a handful of pixels, written here from the file format itself (chunks,
// filter bytes, Adam7 passes, zlib), so that the reader is checked against files it did not make.
namespace pagrino::testing {

struct PngSpec {
  uint32_t width = 0;
  uint32_t height = 0;
  int depth = 8;
  int colourType = 0; // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
  bool interlaced = false;
  // width * height * channels values, rows top down, each below 2^depth.
  std::vector<uint16_t> samples;
  std::string palette; // PLTE: RGB triples
  std::string trns;    // the tRNS chunk's data, as it goes into the file
  uint32_t ppmX = 0;   // pHYs in pixels per metre; 0: no pHYs
  uint32_t ppmY = 0;
};

inline int Channels(int colourType) {
  switch (colourType) {
  case 2:
    return 3;
  case 4:
    return 2;
  case 6:
    return 4;
  default:
    return 1;
  }
}

inline void PutBE32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += static_cast<char>((v >> shift) & 0xff);
  }
}

inline void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  PutBE32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                           static_cast<uInt>(body.size()))));
}

// The rows of the pixels whose coordinates are (x0 + i * dx, y0 + j * dy), each with filter
// byte 0 (none) in front; nothing for a pass without pixels.
inline std::string PackRows(const PngSpec& s, uint32_t x0, uint32_t y0, uint32_t dx, uint32_t dy) {
  std::string out;
  const int channels = Channels(s.colourType);
  for (uint32_t y = y0; y < s.height; y += dy) {
    if (x0 >= s.width) {
      break;
    }
    out += '\0';
    uint32_t acc = 0;
    int bits = 0;
    for (uint32_t x = x0; x < s.width; x += dx) {
      for (int c = 0; c < channels; ++c) {
        const uint16_t v = s.samples[(static_cast<size_t>(y) * s.width + x) * channels + c];
        if (s.depth == 16) {
          out += static_cast<char>(v >> 8);
          out += static_cast<char>(v & 0xff);
          continue;
        }
        acc = acc << s.depth | v;
        bits += s.depth;
        if (bits == 8) {
          out += static_cast<char>(acc);
          acc = 0;
          bits = 0;
        }
      }
    }
    if (bits > 0) {
      out += static_cast<char>(acc << (8 - bits));
    }
  }
  return out;
}

inline std::string MakePng(const PngSpec& s) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  PutBE32(ihdr, s.width);
  PutBE32(ihdr, s.height);
  ihdr += static_cast<char>(s.depth);
  ihdr += static_cast<char>(s.colourType);
  ihdr += '\0'; // deflate
  ihdr += '\0'; // adaptive filtering
  ihdr += static_cast<char>(s.interlaced ? 1 : 0);
  PutChunk(out, "IHDR", ihdr);
  if (s.ppmX != 0) {
    std::string phys;
    PutBE32(phys, s.ppmX);
    PutBE32(phys, s.ppmY);
    phys += '\1'; // metre
    PutChunk(out, "pHYs", phys);
  }
  if (!s.palette.empty()) {
    PutChunk(out, "PLTE", s.palette);
  }
  if (!s.trns.empty()) {
    PutChunk(out, "tRNS", s.trns);
  }
  std::string raw;
  if (s.interlaced) {
    static const uint32_t kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : kPasses) {
      raw += PackRows(s, p[0], p[1], p[2], p[3]);
    }
  } else {
    raw = PackRows(s, 0, 0, 1, 1);
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size,
           reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
  packed.resize(size);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", "");
  return out;
}

// A 16-bit big-endian value as it goes into a tRNS chunk.
inline std::string BE16(uint16_t v) {
  return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xff)};
}

} // namespace pagrino::testing

namespace pagrino::testing {

// One PNG of the tests' table: 7 x 5 pixels (sub-byte rows end inside a byte, and Adam7's
// passes are partly empty), its samples a pattern that visits many values of its depth.
enum class Transparency { None, Key, PaletteAlpha };
struct PngCase {
  const char* label;
  int colourType;
  int depth;
  bool interlaced = false;
  Transparency trns = Transparency::None;
};

inline const std::vector<PngCase>& PngCases() {
  static const std::vector<PngCase> cases = {
      {"grey1", 0, 1},
      {"grey2", 0, 2},
      {"grey4", 0, 4},
      {"grey8", 0, 8},
      {"grey16", 0, 16},
      {"rgb8", 2, 8},
      {"rgb16", 2, 16},
      {"palette1", 3, 1},
      {"palette2", 3, 2},
      {"palette4", 3, 4},
      {"palette8", 3, 8},
      {"greyalpha8", 4, 8},
      {"greyalpha16", 4, 16},
      {"rgba8", 6, 8},
      {"rgba16", 6, 16},
      {"grey1-key", 0, 1, false, Transparency::Key},
      {"grey2-key", 0, 2, false, Transparency::Key},
      {"grey8-key", 0, 8, false, Transparency::Key},
      {"grey16-key", 0, 16, false, Transparency::Key},
      {"rgb8-key", 2, 8, false, Transparency::Key},
      {"rgb16-key", 2, 16, false, Transparency::Key},
      {"palette1-alpha", 3, 1, false, Transparency::PaletteAlpha},
      {"palette2-alpha", 3, 2, false, Transparency::PaletteAlpha},
      {"palette4-alpha", 3, 4, false, Transparency::PaletteAlpha},
      {"palette8-alpha", 3, 8, false, Transparency::PaletteAlpha},
      {"interlaced-grey1", 0, 1, true},
      {"interlaced-grey4-key", 0, 4, true, Transparency::Key},
      {"interlaced-rgb8", 2, 8, true},
      {"interlaced-palette2-alpha", 3, 2, true, Transparency::PaletteAlpha},
      {"interlaced-greyalpha8", 4, 8, true},
      {"interlaced-rgba16", 6, 16, true},
  };
  return cases;
}

inline constexpr uint32_t kCaseWidth = 7;
inline constexpr uint32_t kCaseHeight = 5;
inline constexpr int kPaletteSize = 3; // fits 2 bits and more

inline PngSpec SpecOf(const PngCase& c) {
  PngSpec s;
  s.width = kCaseWidth;
  s.height = kCaseHeight;
  s.depth = c.depth;
  s.colourType = c.colourType;
  s.interlaced = c.interlaced;
  const int channels = Channels(c.colourType);
  const uint32_t max = (1u << c.depth) - 1u;
  for (uint32_t y = 0; y < s.height; ++y) {
    for (uint32_t x = 0; x < s.width; ++x) {
      for (int ch = 0; ch < channels; ++ch) {
        const uint32_t step = x * 37u + y * 11u + static_cast<uint32_t>(ch) * 23u + 5u;
        uint32_t v = c.depth == 16 ? (step * 2741u) & 0xffff : step % (max + 1u);
        if (c.colourType == 3) {
          v = (x + 2 * y) % (c.depth == 1 ? 2u : static_cast<uint32_t>(kPaletteSize));
        }
        const bool alpha = (c.colourType == 4 || c.colourType == 6) && ch == channels - 1;
        if (alpha) { // fully transparent, fully opaque and halfway
          v = (x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? max : max / 2;
        }
        s.samples.push_back(static_cast<uint16_t>(v));
      }
    }
  }
  if (c.colourType == 3) {
    s.palette = std::string("\xd0\x20\x10\x10\xc0\x30\x20\x40\xf0", 9);
    if (c.depth == 1) {
      s.palette.resize(6);
    }
    if (c.trns == Transparency::PaletteAlpha) {
      s.trns = std::string("\x00\x80", 2); // the third entry, past the table, is opaque
    }
  }
  if (c.trns == Transparency::Key) { // the colour of pixel (1, 0)
    for (int ch = 0; ch < channels; ++ch) {
      s.trns += BE16(s.samples[static_cast<size_t>(channels + ch)]);
    }
  }
  return s;
}

// The colour of a pixel as 8-bit RGB, and its opacity from 0 to 1.
struct SourcePixel {
  double rgb[3];
  double alpha;
};

inline SourcePixel PixelOf(const PngSpec& s, uint32_t x, uint32_t y) {
  const int channels = Channels(s.colourType);
  const double max = s.depth == 16 ? 65535.0 : (1u << s.depth) - 1.0;
  const uint16_t* p = &s.samples[(static_cast<size_t>(y) * s.width + x) * channels];
  SourcePixel out{{0, 0, 0}, 1.0};
  if (s.colourType == 3) {
    for (int i = 0; i < 3; ++i) {
      out.rgb[i] = static_cast<unsigned char>(s.palette[p[0] * 3u + static_cast<unsigned>(i)]);
    }
    if (p[0] < s.trns.size()) {
      out.alpha = static_cast<unsigned char>(s.trns[p[0]]) / 255.0;
    }
    return out;
  }
  const bool grey = s.colourType == 0 || s.colourType == 4;
  for (int i = 0; i < 3; ++i) {
    out.rgb[i] = p[grey ? 0 : i] * 255.0 / max;
  }
  if (s.colourType == 4 || s.colourType == 6) {
    out.alpha = p[channels - 1] / max;
  } else if (!s.trns.empty()) {
    bool key = true;
    for (int ch = 0; ch < channels; ++ch) {
      key = key && BE16(p[ch]) == s.trns.substr(static_cast<size_t>(ch) * 2, 2);
    }
    out.alpha = key ? 0.0 : 1.0;
  }
  return out;
}

} // namespace pagrino::testing
