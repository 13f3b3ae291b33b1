/*
 * Checks the structure of a JPEG and takes its size, component count and resolution from the
 * header segments, while the file itself is kept byte for byte as the image's samples. The segment
 * loop ends either in an error or at a scan header that follows a valid frame header. The checks
 * after it therefore rely on a nonzero size, on 1, 3 or 4 components, and on pos standing just
 * past the scan header.
 */
#include "composer/images/image.h"
#include "composer/messages.h"

namespace pagrino {

namespace {

// High byte first: 0x01 0x2C gives 300.
unsigned be16(const unsigned char* p) { return static_cast<unsigned>(p[0] << 8 | p[1]); }

} // namespace

// Walks the marker segments up to the first scan. The scan data is not decoded (a PDF reader
// does that); the file only has to end with its end marker, so that one cut short is refused.
Result<Image> DecodeJpeg(std::string_view bytes, std::string_view name) {
  const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  if (n < 2 || d[0] != 0xFF || d[1] != 0xD8) {
    return msg::ImageNotPngOrJpeg(name);
  }
  Image image;
  image.Encoding = ImageEncoding::DCT;
  bool frame = false;
  bool adobe = false;
  int components = 0;
  size_t pos = 2;
  for (;;) {
    if (pos >= n) {
      return msg::ImageTruncated(name, "JPEG");
    }
    if (d[pos] != 0xFF) {
      return msg::ImageCorrupt(name, "JPEG", "no marker where one belongs");
    }
    while (pos < n && d[pos] == 0xFF) { // fill bytes
      ++pos;
    }
    if (pos >= n) {
      return msg::ImageTruncated(name, "JPEG");
    }
    const unsigned marker = d[pos++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      continue; // no length, no data
    }
    // A second start marker, an end marker, or the 0xFF 0x00 pair that belongs inside scan data.
    if (marker == 0xD8 || marker == 0xD9 || marker == 0x00) {
      return msg::ImageCorrupt(name, "JPEG", "no image before the end");
    }
    if (n - pos < 2) {
      return msg::ImageTruncated(name, "JPEG");
    }
    // The length counts its own two bytes, so 16 means 14 bytes of content.
    const size_t length = be16(d + pos);
    if (length < 2) {
      return msg::ImageCorrupt(name, "JPEG", "segment length below 2");
    }
    // pos never exceeds n here, so the subtraction cannot wrap.
    if (n - pos < length) {
      return msg::ImageTruncated(name, "JPEG");
    }
    const unsigned char* seg = d + pos + 2;
    const size_t segLength = length - 2;
    // Moves on before the segment is looked at, so an unrecognised one is skipped with no further
    // work.
    pos += length;

    if (marker == 0xE0 && segLength >= 12 &&
        std::string_view(reinterpret_cast<const char*>(seg), 5) == std::string_view("JFIF\0", 5)) {
      // The unit follows the five-byte identifier and a two-byte version. Unit 0 gives only an
      // aspect ratio, so the resolution is left alone. At unit 2, a density of 118 becomes 299.72
      // dots per inch.
      const unsigned units = seg[7];
      const double x = be16(seg + 8), y = be16(seg + 10);
      if ((units == 1 || units == 2) && x > 0 && y > 0) {
        const double perInch = units == 1 ? 1.0 : 2.54; // 2: dots per centimetre
        image.DpiX = x * perInch;
        image.DpiY = y * perInch;
      }
    } else if (marker == 0xEE && segLength >= 5 &&
               std::string_view(reinterpret_cast<const char*>(seg), 5) == "Adobe") {
      adobe = true;
    } else if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
      // Baseline, extended and progressive Huffman-coded frames.
      if (frame) {
        return msg::ImageCorrupt(name, "JPEG", "two frames");
      }
      // Six fixed bytes hold the precision, height, width and component count. Three more follow
      // for each component, so a colour frame of three needs 15.
      if (segLength < 6) {
        return msg::ImageCorrupt(name, "JPEG", "short frame header");
      }
      if (seg[0] != 8) {
        return msg::ImageUnsupported(name,
                                     "a JPEG of " + std::to_string(seg[0]) + " bits per sample");
      }
      // The height comes before the width in a frame header.
      image.Height = be16(seg + 1);
      image.Width = be16(seg + 3);
      components = seg[5];
      if (image.Width == 0 || image.Height == 0) {
        return msg::ImageUnsupported(name, "a JPEG without its size in the frame header");
      }
      if (components != 1 && components != 3 && components != 4) {
        return msg::ImageUnsupported(name,
                                     "a JPEG of " + std::to_string(components) + " components");
      }
      if (segLength < 6 + 3 * static_cast<size_t>(components)) {
        return msg::ImageCorrupt(name, "JPEG", "short frame header");
      }
      frame = true;
    } else if ((marker >= 0xC3 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 &&
               marker != 0xCC) {
      return msg::ImageUnsupported(name, "a lossless, hierarchical or arithmetic-coded JPEG");
    } else if (marker == 0xDA) {
      if (!frame) {
        return msg::ImageCorrupt(name, "JPEG", "a scan before the frame header");
      }
      break;
    }
  }
  // The end marker, after the first scan's header; trailing zero bytes some writers add are
  // allowed.
  size_t end = n;
  // Stops at pos, so the end marker has to lie wholly after the scan header and end - pos cannot
  // wrap.
  while (end > pos && d[end - 1] == 0x00) {
    --end;
  }
  if (end - pos < 2 || d[end - 2] != 0xFF || d[end - 1] != 0xD9) {
    return msg::ImageTruncated(name, "JPEG");
  }
  if (static_cast<uint64_t>(image.Width) * image.Height > kImageMaxPixels) {
    return msg::ImageTooManyPixels(name, image.Width, image.Height, kImageMaxPixels);
  }
  image.Colors = components == 1   ? ImageColors::Gray
                 : components == 3 ? ImageColors::RGB
                                   : ImageColors::CMYK;
  // Four components with an Adobe segment are taken as stored inverted; AddImageObject then writes
  // the reversing Decode array.
  image.InvertedCMYK = components == 4 && adobe;
  image.BitsPerComponent = 8;
  image.Samples.assign(bytes);
  return image;
}

} // namespace pagrino
