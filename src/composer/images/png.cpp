#include "composer/images/image.h"
#include "composer/messages.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace pagrino {

namespace {

// What libpng's callbacks share with us. libpng reports an error by a longjmp back to the
// setjmp of the step that called it; the steps below are plain functions whose frames hold
// nothing that needs destroying, and the callbacks hold nothing either when they jump, so no
// C++ object is ever skipped over.
struct PngSource {
  const unsigned char* data;
  size_t size;
  size_t pos;
  bool truncated;
  char message[200];
};

void onError(png_structp png, png_const_charp text) {
  auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
  std::snprintf(src->message, sizeof src->message, "%s", text);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void onRead(png_structp png, png_bytep out, size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (n > src->size - src->pos) {
    src->truncated = true;
    png_error(png, "file ends early");
  }
  std::memcpy(out, src->data + src->pos, n);
  src->pos += n;
}

bool readInfo(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_read_info(png, info);
  return true;
}

bool startRows(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

bool readRow(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_read_row(png, row, nullptr);
  return true;
}

bool readInterlaced(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_read_image(png, rows);
  return true;
}

// The chunks after the image, so that a file cut short after its last image data is refused.
bool readEnd(png_structp png) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_read_end(png, nullptr);
  return true;
}

unsigned char* bytesAt(std::string& s, size_t at) {
  return reinterpret_cast<unsigned char*>(s.data()) + at;
}

struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReader() {
    if (png != nullptr) {
      png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
  }
};

// Sample x of a row of samples of `bits` bits each, as PNG and PDF both pack them: most
// significant bits first, 16-bit samples big-endian.
unsigned sampleAt(const unsigned char* row, size_t x, int bits) {
  if (bits == 16) {
    return static_cast<unsigned>(row[2 * x] << 8 | row[2 * x + 1]);
  }
  if (bits == 8) {
    return row[x];
  }
  const size_t bit = x * static_cast<size_t>(bits);
  const unsigned shift = 8u - static_cast<unsigned>(bits) - static_cast<unsigned>(bit % 8);
  return (row[bit / 8] >> shift) & ((1u << bits) - 1u);
}

// Splits pixels of `channels` interleaved samples (the last one alpha) of bytes bytes each
// into colour and alpha.
void splitAlpha(const std::string& pixels, size_t count, size_t channels, size_t bytes,
                Image& image) {
  const size_t colour = (channels - 1) * bytes;
  image.Samples.resize(count * colour);
  image.Alpha.resize(count * bytes);
  const auto* in = reinterpret_cast<const unsigned char*>(pixels.data());
  char* out = image.Samples.data();
  char* alpha = image.Alpha.data();
  for (size_t i = 0; i < count; ++i) {
    std::memcpy(out, in, colour);
    std::memcpy(alpha, in + colour, bytes);
    in += colour + bytes;
    out += colour;
    alpha += bytes;
  }
}

// A soft mask of 8 bits a pixel, opaque where keep says so.
template <class Keep>
void maskWhere(const std::string& pixels, size_t rowBytes, const Image& image, Keep keep,
               std::string& alpha) {
  alpha.assign(static_cast<size_t>(image.Width) * image.Height, '\xff');
  for (size_t y = 0; y < image.Height; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(pixels.data()) + y * rowBytes;
    for (size_t x = 0; x < image.Width; ++x) {
      if (!keep(row, x)) {
        alpha[y * image.Width + x] = '\0';
      }
    }
  }
}

// At 16 bits too: a sample is opaque where both of its bytes are 0xff.
bool opaqueThroughout(const std::string& alpha) {
  return alpha.find_first_not_of('\xff') == std::string::npos;
}

} // namespace

Result<Image> DecodePng(std::string_view bytes, std::string_view name) {
  PngSource src{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0, false, {}};
  PngReader r;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, onError, onWarning);
  if (r.png != nullptr) {
    r.info = png_create_info_struct(r.png);
  }
  if (r.png == nullptr || r.info == nullptr) {
    return msg::ImageOutOfMemory(name);
  }
  png_set_read_fn(r.png, &src, onRead);
  // No side of an acceptable picture can be longer than the pixel limit; ancillary chunks
  // (text, profiles) are held to a few megabytes.
  png_set_user_limits(r.png, static_cast<png_uint_32>(kImageMaxPixels),
                      static_cast<png_uint_32>(kImageMaxPixels));
  png_set_chunk_malloc_max(r.png, 8u << 20);
  png_set_crc_action(r.png, PNG_CRC_DEFAULT, PNG_CRC_DEFAULT);

  const auto failure = [&]() -> Error {
    if (src.truncated) {
      return msg::ImageTruncated(name, "PNG");
    }
    return msg::ImageCorrupt(name, "PNG", src.message);
  };
  if (!readInfo(r.png, r.info)) {
    // An over-long side is a limit, not corruption: name the size when the header gave it.
    png_uint_32 w = 0, h = 0;
    if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
      const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 16;
      w = png_get_uint_32(p);
      h = png_get_uint_32(p + 4);
    }
    if (!src.truncated && w > 0 && h > 0 && w <= PNG_UINT_31_MAX && h <= PNG_UINT_31_MAX &&
        static_cast<uint64_t>(w) * h > kImageMaxPixels) {
      return msg::ImageTooManyPixels(name, w, h, kImageMaxPixels);
    }
    return failure();
  }

  Image image;
  image.Width = png_get_image_width(r.png, r.info);
  image.Height = png_get_image_height(r.png, r.info);
  const int depth = png_get_bit_depth(r.png, r.info);
  const int type = png_get_color_type(r.png, r.info);
  const uint64_t pixels = static_cast<uint64_t>(image.Width) * image.Height;
  if (pixels > kImageMaxPixels) {
    return msg::ImageTooManyPixels(name, image.Width, image.Height, kImageMaxPixels);
  }

  png_uint_32 resX = 0, resY = 0;
  int unit = 0;
  if (png_get_pHYs(r.png, r.info, &resX, &resY, &unit) != 0 && unit == PNG_RESOLUTION_METER &&
      resX > 0 && resY > 0) {
    image.DpiX = resX * 0.0254;
    image.DpiY = resY * 0.0254;
  }

  png_bytep trans = nullptr;
  int transCount = 0;
  png_color_16p transColour = nullptr;
  const bool hasTrns =
      png_get_tRNS(r.png, r.info, &trans, &transCount, &transColour) != 0 && transCount > 0;

  if (!startRows(r.png, r.info)) {
    return failure();
  }
  const size_t rowBytes = png_get_rowbytes(r.png, r.info);
  // Held as the image's own samples, so that no copy of them is made where they are kept whole.
  std::string data;
  if (png_get_interlace_type(r.png, r.info) == PNG_INTERLACE_NONE) {
    // Row by row, the memory growing with the rows that come: a small file that claims many
    // pixels and then ends costs no more than it holds.
    for (size_t y = 0; y < image.Height; ++y) {
      data.resize((y + 1) * rowBytes);
      if (!readRow(r.png, bytesAt(data, y * rowBytes))) {
        return failure();
      }
    }
  } else {
    data.resize(rowBytes * image.Height);
    std::vector<png_bytep> rows(image.Height);
    for (size_t y = 0; y < image.Height; ++y) {
      rows[y] = bytesAt(data, y * rowBytes);
    }
    if (!readInterlaced(r.png, rows.data())) {
      return failure();
    }
  }
  if (!readEnd(r.png)) {
    return failure();
  }

  image.BitsPerComponent = depth;
  const size_t sampleBytes = depth == 16 ? 2 : 1;
  switch (type) {
  case PNG_COLOR_TYPE_GRAY:
  case PNG_COLOR_TYPE_RGB:
    image.Colors = type == PNG_COLOR_TYPE_GRAY ? ImageColors::Gray : ImageColors::RGB;
    if (hasTrns && transColour != nullptr) {
      // The one transparent colour: a soft mask too, so that every reader shows it the same.
      const png_color_16 key = *transColour;
      if (type == PNG_COLOR_TYPE_GRAY) {
        maskWhere(
            data, rowBytes, image,
            [&](const unsigned char* row, size_t x) { return sampleAt(row, x, depth) != key.gray; },
            image.Alpha);
      } else {
        maskWhere(
            data, rowBytes, image,
            [&](const unsigned char* row, size_t x) {
              return sampleAt(row, 3 * x, depth) != key.red ||
                     sampleAt(row, 3 * x + 1, depth) != key.green ||
                     sampleAt(row, 3 * x + 2, depth) != key.blue;
            },
            image.Alpha);
      }
      image.AlphaBits = 8;
    }
    image.Samples = std::move(data);
    break;
  case PNG_COLOR_TYPE_PALETTE: {
    png_colorp palette = nullptr;
    int paletteCount = 0;
    if (png_get_PLTE(r.png, r.info, &palette, &paletteCount) == 0 || paletteCount == 0) {
      return msg::ImageCorrupt(name, "PNG", "no palette");
    }
    image.Colors = ImageColors::Indexed;
    for (int i = 0; i < paletteCount; ++i) {
      image.Palette += static_cast<char>(palette[i].red);
      image.Palette += static_cast<char>(palette[i].green);
      image.Palette += static_cast<char>(palette[i].blue);
    }
    if (hasTrns && trans != nullptr) {
      // Opacity per palette entry; the entries after the table's end are opaque.
      image.AlphaBits = 8;
      image.Alpha.resize(pixels);
      for (size_t y = 0; y < image.Height; ++y) {
        for (size_t x = 0; x < image.Width; ++x) {
          const unsigned index = sampleAt(bytesAt(data, y * rowBytes), x, depth);
          image.Alpha[y * image.Width + x] =
              static_cast<char>(index < static_cast<unsigned>(transCount) ? trans[index] : 0xff);
        }
      }
    }
    image.Samples = std::move(data);
    break;
  }
  case PNG_COLOR_TYPE_GRAY_ALPHA:
  case PNG_COLOR_TYPE_RGB_ALPHA: {
    const bool grey = type == PNG_COLOR_TYPE_GRAY_ALPHA;
    image.Colors = grey ? ImageColors::Gray : ImageColors::RGB;
    image.AlphaBits = depth;
    splitAlpha(data, pixels, grey ? 2 : 4, sampleBytes, image);
    break;
  }
  default:
    return msg::ImageCorrupt(name, "PNG", "unknown colour type");
  }
  if (image.AlphaBits != 0 && opaqueThroughout(image.Alpha)) {
    image.AlphaBits = 0;
    image.Alpha.clear();
  }
  return image;
}

} // namespace pagrino
