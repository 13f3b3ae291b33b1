#pragma once

#include "base/error.h"

#include <cstdint>
#include <string>
#include <string_view>

// Image files as a PDF image XObject needs them. PNG is decoded (libpng) into samples of its
// own bit depth, 16 bits included (PDF 1.5 and later take BitsPerComponent 16), with any
// transparency split off as soft-mask samples. JPEG is only read up to its first scan, for its
// size and colours: the file itself goes into the PDF as DCT data.
namespace pagrino {

// A picture of more pixels is refused before anything of it is decoded. At 8 bytes a pixel
// (RGBA, 16 bits each) its samples take at most 400 MB.
inline constexpr uint64_t kImageMaxPixels = 50'000'000;
// An image file larger than this is refused before it is read.
inline constexpr uint64_t kImageMaxFileBytes = 128ull << 20;

enum class ImageColors {
  Gray,
  RGB,
  CMYK,
  Indexed, // samples index Palette
};

enum class ImageEncoding {
  Samples, // Samples holds the rows, each starting at a byte, components interleaved
  DCT,     // Samples holds the JPEG file as it is
};

struct Image {
  uint32_t Width = 0;
  uint32_t Height = 0;
  ImageColors Colors = ImageColors::Gray;
  int BitsPerComponent = 8;
  ImageEncoding Encoding = ImageEncoding::Samples;
  // Indexed: the palette's RGB triples, 8 bits each.
  std::string Palette;
  // Adobe's CMYK JPEGs hold each component inverted (255 is no ink).
  bool InvertedCMYK = false;
  std::string Samples;
  // Opacity as DeviceGray samples (the soft mask), AlphaBits bits each, 0 transparent; no
  // samples for an image that is opaque throughout.
  int AlphaBits = 0;
  std::string Alpha;
  // Pixels per inch the file states; 0 when it states none.
  double DpiX = 0;
  double DpiY = 0;

  // The size at the stated resolution, else at 72 pixels per inch, in points.
  double NaturalWidth() const { return DpiX > 0 ? Width * 72.0 / DpiX : Width; }
  double NaturalHeight() const { return DpiY > 0 ? Height * 72.0 / DpiY : Height; }
};

// Reads the image in the bytes of a file; name is the file as messages name it. Fails with
// "pagrino: image <name>: <reason>".
Result<Image> DecodeImage(std::string_view bytes, std::string_view name);
// The same for the formats on their own (the bytes must start with the format's signature).
Result<Image> DecodePng(std::string_view bytes, std::string_view name);
Result<Image> DecodeJpeg(std::string_view bytes, std::string_view name);

// The bytes of an image file of at most kImageMaxFileBytes.
Result<std::string> ReadImageFileBytes(const std::string& path);
// Reads and decodes an image file.
Result<Image> ReadImageFile(const std::string& path);

} // namespace pagrino
