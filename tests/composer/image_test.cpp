/*
 * Checks how PNG and JPEG bytes become an Image and how bad files are refused. The PNG tests build
 * a file in memory from a PngSpec and hold the decoded samples, opacity and resolution against
 * that same spec. The JPEG test reads fixtures, whose bytes should come through unchanged with the
 * header read. The refusal test writes damaged or oversized files to a temporary directory and
 * compares the error text of ReadImageFile, path included.
 */
#include "composer/images/image.h"

#include "base/file.h"
#include "composer/pngFiles.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace pagrino {
namespace {

using testing::PngCases;
using testing::PngSpec;

// A fixture that cannot be opened gives an empty string, so a caller that needs the file has to
// check for that.
std::string ReadFixture(const std::string& name) {
  std::ifstream f(std::string(WENDMARK_TEST_FIXTURES) + "/images/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Sample i of row y, rows of rowBytes bytes with samples of bits bits.
unsigned SampleAt(const std::string& data, size_t rowBytes, size_t y, size_t i, int bits) {
  // Read as unsigned, or a byte above 127 would turn negative and spoil the shifts and ORs below.
  const auto* row = reinterpret_cast<const unsigned char*>(data.data()) + y * rowBytes;
  if (bits == 16) {
    return static_cast<unsigned>(row[2 * i] << 8 | row[2 * i + 1]);
  }
  // Samples are packed from the high bit down and do not cross a byte, which holds for 1, 2, 4 and
  // 8 bits. With bits 2 and i 5, bit is 10: byte 1, shifted right by 8 - 2 - 2 = 4, masked with 3.
  const size_t bit = i * static_cast<size_t>(bits);
  return (row[bit / 8] >> (8 - bits - static_cast<int>(bit % 8))) & ((1u << bits) - 1u);
}

// Every colour type and bit depth, transparency and interlacing: the samples come back as the
// file holds them (16 bits kept), opacity as a soft mask.
TEST(DecodePng, GivesTheSamplesAndTheOpacityOfEveryKind) {
  for (const auto& c : PngCases()) {
    SCOPED_TRACE(c.label);
    const PngSpec spec = testing::SpecOf(c);
    Result<Image> image = DecodeImage(testing::MakePng(spec), "t.png");
    ASSERT_TRUE(image.ok()) << image.error().message();
    EXPECT_EQ(image->Width, spec.width);
    EXPECT_EQ(image->Height, spec.height);
    EXPECT_EQ(image->Encoding, ImageEncoding::Samples);
    EXPECT_EQ(image->BitsPerComponent, c.depth);
    const bool grey = c.colourType == 0 || c.colourType == 4;
    const ImageColors colours = c.colourType == 3 ? ImageColors::Indexed
                                : grey            ? ImageColors::Gray
                                                  : ImageColors::RGB;
    EXPECT_EQ(image->Colors, colours);
    EXPECT_EQ(image->Palette, spec.palette);

    const int channels = testing::Channels(c.colourType);
    const bool alphaChannel = c.colourType == 4 || c.colourType == 6;
    const int colourChannels = alphaChannel ? channels - 1 : channels;
    // Rows are padded to a whole byte: 7 pixels of 2-bit grey are 14 bits, (14 + 7) / 8 = 2 bytes.
    // An alpha channel is not counted, as it belongs in Alpha.
    const size_t rowBytes = (spec.width * static_cast<size_t>(colourChannels * c.depth) + 7) / 8;
    ASSERT_EQ(image->Samples.size(), rowBytes * spec.height);
    const bool transparent = alphaChannel || c.trns != testing::Transparency::None;
    // An alpha channel keeps the file's depth, 8 or 16 bits, while a colour key or palette opacity
    // gives an 8-bit mask whatever the depth.
    ASSERT_EQ(image->AlphaBits, transparent ? (alphaChannel ? c.depth : 8) : 0);
    const size_t alphaBytes = image->AlphaBits == 16 ? 2 : 1;
    ASSERT_EQ(image->Alpha.size(), transparent ? alphaBytes * spec.width * spec.height : 0);
    bool someTransparent = false;
    for (uint32_t y = 0; y < spec.height; ++y) {
      for (uint32_t x = 0; x < spec.width; ++x) {
        for (int ch = 0; ch < colourChannels; ++ch) {
          // The two sides step differently: for RGBA, pixel 2 of the first row starts at sample 6
          // in the image but at 8 in the spec, which counts the opacity too.
          EXPECT_EQ(SampleAt(image->Samples, rowBytes, y,
                             x * static_cast<size_t>(colourChannels) + static_cast<size_t>(ch),
                             c.depth),
                    spec.samples[(y * spec.width + x) * static_cast<size_t>(channels) +
                                 static_cast<size_t>(ch)])
              << x << "," << y;
        }
        if (!transparent) {
          continue;
        }
        const double alpha = testing::PixelOf(spec, x, y).alpha;
        const double max = image->AlphaBits == 16 ? 65535.0 : 255.0;
        const unsigned got =
            SampleAt(image->Alpha, alphaBytes * spec.width, y, x, image->AlphaBits);
        // Half a step of tolerance absorbs rounding in the doubles but not a neighbouring mask
        // value, which is 1 / max away.
        EXPECT_NEAR(got / max, alpha, 0.5 / max) << x << "," << y;
        someTransparent = someTransparent || alpha < 1;
      }
    }
    // Guards the table itself: a case marked transparent must hold a pixel below full opacity, or
    // the mask checks would prove little.
    EXPECT_EQ(someTransparent, transparent);
  }
}

TEST(DecodePng, LeavesOutTheMaskOfAnImageOpaqueThroughout) {
  PngSpec spec = testing::SpecOf({"rgba8", 6, 8});
  // The opacity is the fourth byte of a pixel: 3, 7, 11 and so on. The file still announces an
  // alpha channel, so the decoder has to look at the values to drop the mask.
  for (size_t i = 3; i < spec.samples.size(); i += 4) {
    spec.samples[i] = 255;
  }
  Result<Image> image = DecodeImage(testing::MakePng(spec), "t.png");
  ASSERT_TRUE(image.ok()) << image.error().message();
  EXPECT_EQ(image->AlphaBits, 0);
  EXPECT_TRUE(image->Alpha.empty());
  EXPECT_EQ(image->Samples.size(), 3u * spec.width * spec.height);
}

TEST(DecodePng, TakesTheResolutionFromPhys) {
  PngSpec spec = testing::SpecOf({"grey8", 0, 8});
  spec.ppmX = 5906; // 150 per inch
  spec.ppmY = 11811;
  Result<Image> image = DecodeImage(testing::MakePng(spec), "t.png");
  ASSERT_TRUE(image.ok()) << image.error().message();
  // pHYs counts whole pixels per metre, so the result is near but not exact: 5906 * 0.0254 =
  // 150.0124 and 11811 * 0.0254 = 299.9994.
  EXPECT_NEAR(image->DpiX, 150.0, 0.02);
  EXPECT_NEAR(image->DpiY, 300.0, 0.02);
  EXPECT_NEAR(image->NaturalWidth(), 7 * 72 / 150.0, 0.001);
  EXPECT_NEAR(image->NaturalHeight(), 5 * 72 / 300.0, 0.001);

  // Without pHYs the resolution is 0, and the natural size must fall back to one point per pixel
  // instead of dividing by it.
  Result<Image> plain = DecodeImage(testing::MakePng(testing::SpecOf({"grey8", 0, 8})), "t.png");
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain->DpiX, 0);
  EXPECT_EQ(plain->NaturalWidth(), 7);
  EXPECT_EQ(plain->NaturalHeight(), 5);
}

// The fixtures are made by tests/fixtures/images/make_jpegs.py.
TEST(DecodeJpeg, ReadsTheHeaderAndKeepsTheFile) {
  struct Case {
    const char* file;
    ImageColors colours;
    bool inverted;
    double dpi;
  };
  const Case cases[] = {
      {"grey.jpg", ImageColors::Gray, false, 0},
      {"rgb.jpg", ImageColors::RGB, false, 144},
      {"rgb-progressive.jpg", ImageColors::RGB, false, 0},
      {"cmyk-adobe.jpg", ImageColors::CMYK, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = ReadFixture(c.file);
    ASSERT_FALSE(bytes.empty());
    Result<Image> image = DecodeImage(bytes, c.file);
    ASSERT_TRUE(image.ok()) << image.error().message();
    EXPECT_EQ(image->Width, 16u);
    EXPECT_EQ(image->Height, 16u);
    EXPECT_EQ(image->Colors, c.colours);
    EXPECT_EQ(image->InvertedCMYK, c.inverted);
    EXPECT_EQ(image->BitsPerComponent, 8);
    EXPECT_EQ(image->Encoding, ImageEncoding::DCT);
    // Samples holds the whole JPEG file here, headers included, not decoded pixels; Encoding tells
    // the two apart.
    EXPECT_EQ(image->Samples, bytes);
    EXPECT_EQ(image->AlphaBits, 0);
    EXPECT_EQ(image->DpiX, c.dpi);
    EXPECT_EQ(image->DpiY, c.dpi);
  }
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A PNG claiming a size, with no image data worth the name.
std::string PngHeaderOnly(uint32_t width, uint32_t height) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  testing::PutBE32(ihdr, width);
  testing::PutBE32(ihdr, height);
  // 8-bit grey, not interlaced. The explicit length is needed, as the string would otherwise end
  // at the first zero byte.
  ihdr += std::string("\x08\x00\x00\x00\x00", 5);
  testing::PutChunk(out, "IHDR", ihdr);
  testing::PutChunk(out, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
  testing::PutChunk(out, "IEND", "");
  return out;
}

// The JPEG fixture with the frame header's size replaced, or its frame marker.
std::string JpegWith(uint16_t width, uint16_t height, unsigned char sof = 0xC0) {
  std::string bytes = ReadFixture("grey.jpg");
  // The baseline frame marker. Counted from it, the segment length is at 2, the precision at 4,
  // the height at 5 and the width at 7, high byte first, hence the offsets below.
  const size_t at = bytes.find("\xff\xc0");
  if (at == std::string::npos) {
    return bytes;
  }
  bytes[at + 1] = static_cast<char>(sof);
  bytes[at + 5] = static_cast<char>(height >> 8);
  bytes[at + 6] = static_cast<char>(height & 0xff);
  bytes[at + 7] = static_cast<char>(width >> 8);
  bytes[at + 8] = static_cast<char>(width & 0xff);
  return bytes;
}

// Every refusal names the file and says why; none decodes more than the limit allows.
TEST(ReadImageFile, RefusesBadFilesWithAClearMessage) {
  const wendmark::test::TempDir dir;
  const std::string png = testing::MakePng(testing::SpecOf({"rgb8", 2, 8}));
  const std::string jpeg = ReadFixture("grey.jpg");
  std::string badCrc = png;
  // Signature 8, chunk length and type 8, IHDR data 13: offset 29 is the first checksum byte.
  badCrc[8 + 8 + 13] ^= 0x55; // IHDR's checksum
  // Image data that zlib refuses, under a checksum that fits it.
  const size_t idat = png.find("IDAT");
  const auto* lengthBytes = reinterpret_cast<const unsigned char*>(png.data()) + idat - 4;
  const size_t idatLength = static_cast<size_t>(lengthBytes[0]) << 24 | lengthBytes[1] << 16 |
                            lengthBytes[2] << 8 | lengthBytes[3];
  std::string idatData = png.substr(idat + 4, idatLength);
  // Index 2 is the first byte after the two-byte zlib header, so the header stays valid and the
  // damage lies in the compressed data.
  idatData[2] ^= 0x55;
  // The old chunk is left out whole, from its length field to its checksum, and PutChunk writes
  // the new one in its place.
  std::string badData = png.substr(0, idat - 4);
  testing::PutChunk(badData, "IDAT", idatData);
  badData += png.substr(idat + 4 + idatLength + 4);
  const size_t sof = jpeg.find("\xff\xc0");
  const size_t sos = jpeg.find("\xff\xda");
  struct Case {
    const char* name;
    std::string bytes;
    std::string reason;
    bool prefix = false; // the reason is how the message begins (zlib's own words follow)
  };
  // The content decides, not the ending: gif.png is refused like plain text. The last 12 bytes of
  // a PNG are its empty IEND chunk: length, type and checksum, 4 bytes apiece.
  const Case cases[] = {
      {"notes.txt", "just some text\n", "not a PNG or JPEG file"},
      {"empty.png", "", "not a PNG or JPEG file"},
      {"gif.png", "GIF89a\x01\x00\x01\x00", "not a PNG or JPEG file"},
      {"half.png", png.substr(0, png.size() / 2), "PNG file ends early"},
      {"no-end.png", png.substr(0, png.size() - 12), "PNG file ends early"},
      {"signature.png", png.substr(0, 8), "PNG file ends early"},
      {"crc.png", badCrc, "corrupt PNG file (IHDR: CRC error)"},
      {"data.png", badData, "corrupt PNG file (IDAT: ", true},
      {"huge.png", PngHeaderOnly(100000, 100000),
       "100000 x 100000 pixels, more than the 50000000 an image may have"},
      {"tall.png", PngHeaderOnly(1, 60000000),
       "1 x 60000000 pixels, more than the 50000000 an image may have"},
      {"half.jpg", jpeg.substr(0, jpeg.size() / 2), "JPEG file ends early"},
      {"header.jpg", jpeg.substr(0, sof + 4), "JPEG file ends early"},
      {"no-frame.jpg", jpeg.substr(0, sof) + jpeg.substr(sos),
       "corrupt JPEG file (a scan before the frame header)"},
      {"huge.jpg", JpegWith(65535, 65535),
       "65535 x 65535 pixels, more than the 50000000 an image may have"},
      {"lossless.jpg", JpegWith(16, 16, 0xC3),
       "a lossless, hierarchical or arithmetic-coded JPEG is not supported"},
      {"no-size.jpg", JpegWith(16, 0),
       "a JPEG without its size in the frame header is not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    WriteFile(path, c.bytes);
    Result<Image> image = ReadImageFile(path);
    ASSERT_FALSE(image.ok());
    const std::string want = "pagrino: image " + path + ": " + c.reason;
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with want.
    if (c.prefix) {
      EXPECT_EQ(image.error().message().rfind(want, 0), 0u) << image.error().message();
    } else {
      EXPECT_EQ(image.error().message(), want);
    }
  }

  // Refused by its size before a byte of it is read (a sparse file: it takes no disk).
  const std::string big = dir.file("big.png");
  WriteFile(big, png);
  std::filesystem::resize_file(big, kImageMaxFileBytes + 1);
  Result<Image> tooLarge = ReadImageFile(big);
  ASSERT_FALSE(tooLarge.ok());
  EXPECT_EQ(tooLarge.error().message(), "pagrino: image " + big + ": read " + big + ": " +
                                            platform::TooLargeReason(kImageMaxFileBytes));

  const std::string missing = dir.file("missing.png");
  Result<Image> image = ReadImageFile(missing);
  ASSERT_FALSE(image.ok());
  EXPECT_EQ(
      image.error().message().rfind("pagrino: image " + missing + ": open " + missing + ": ", 0),
      0u)
      << image.error().message();
}

} // namespace
} // namespace pagrino
