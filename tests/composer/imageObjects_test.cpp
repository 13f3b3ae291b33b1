/*
 * Tests how image files become PDF image objects, first on the objects and operators themselves,
 * then on finished files. For the second part an image is placed on a one-page PDF over a coloured
 * background, written to a temporary folder and read back with poppler's pdfimages and pdftoppm.
 * The page is rendered at one pixel per point and an image pixel covers a square of kCell points,
 * so colours are compared at the middle of such squares, away from blended edges. These tests skip
 * themselves where the tools cannot run.
 */
#include "composer/images/imageObjects.h"

#include "composer/pngFiles.h"
#include "pdf/flate.h"
#include "support/pdfTestSupport.h"
#include "support/platform.h"
#include "support/runProgram.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pagrino {
namespace {

using testing::PngSpec;

std::string FixturePath(const std::string& name) {
  return std::string(WENDMARK_TEST_FIXTURES) + "/images/" + name;
}

// A file that cannot be opened gives an empty string and no error, so a wrong path shows up in the
// checks made on the bytes.
std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The stream stays owned by the document; the tests finish with one before they add the next
// image.
const pdf::Stream& StreamAt(const pdf::Document& doc, pdf::Ref ref) {
  const pdf::Object* o = doc.find(ref);
  EXPECT_NE(o, nullptr);
  return *o->get<pdf::Stream>();
}

TEST(DocumentImages, AddsEachFileOnceHoweverOftenItIsShown) {
  const wendmark::test::TempDir dir;
  const std::string logo = dir.file("logo.png");
  const std::string copy = dir.file("copy.png");
  const std::string other = dir.file("other.png");
  const std::string png = testing::MakePng(testing::SpecOf({"rgba8", 6, 8}));
  WriteBytes(logo, png);
  // The same bytes under a second path: the loop below expects both paths to give one object, so
  // images are matched by content and not by path alone.
  WriteBytes(copy, png);
  // Grey without alpha needs no soft mask, which is why this image later adds one object where the
  // first added two.
  WriteBytes(other, testing::MakePng(testing::SpecOf({"grey8", 0, 8})));

  pdf::Document doc = pdf::Document::skeleton();
  DocumentImages images;
  Result<ImageResource> first = images.use(doc, logo);
  ASSERT_TRUE(first.ok()) << first.error().message();
  const int afterFirst = doc.size(); // the soft mask and the image
  EXPECT_EQ(afterFirst, 5);
  EXPECT_EQ(first->Name, "Im0");
  EXPECT_EQ(first->IndRef, (pdf::Ref{4, 0}));
  EXPECT_EQ(first->PixelWidth, 7u);
  // The picture is 7 x 5 pixels and names no resolution, so a pixel counts as one point and the
  // width in points is 7 as well.
  EXPECT_EQ(first->Width, 7.0);
  EXPECT_EQ(first->Height, 5.0);
  for (int i = 0; i < 1000; ++i) {
    Result<ImageResource> again = images.use(doc, i % 2 == 0 ? logo : copy);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->Name, "Im0");
    EXPECT_EQ(again->IndRef, first->IndRef);
  }
  EXPECT_EQ(doc.size(), afterFirst);
  EXPECT_EQ(images.size(), 1u);

  Result<ImageResource> second = images.use(doc, other);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second->Name, "Im1");
  EXPECT_EQ(doc.size(), afterFirst + 1);

  // A file that fails is no image of the document and leaves no object behind.
  Result<ImageResource> missing = images.use(doc, dir.file("gone.png"));
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(doc.size(), afterFirst + 1);
  EXPECT_EQ(images.size(), 2u);
}

TEST(AddImageObject, MakesTheImageDictionaryOfEachKind) {
  pdf::Document doc = pdf::Document::skeleton();
  DocumentImages images;

  const PngSpec palette =
      testing::SpecOf({"palette4-alpha", 3, 4, false, testing::Transparency::PaletteAlpha});
  Result<ImageResource> indexed = images.useBytes(doc, testing::MakePng(palette), "p.png");
  ASSERT_TRUE(indexed.ok()) << indexed.error().message();
  const pdf::Stream& im = StreamAt(doc, indexed->IndRef);
  // Three palette entries give a highest index of 2, followed by three bytes of red, green and
  // blue for each entry.
  EXPECT_EQ(*im.dict.find("ColorSpace"),
            pdf::Object(pdf::Array{pdf::Name{"Indexed"}, pdf::Name{"DeviceRGB"}, 2,
                                   pdf::HexString{"d02010"
                                                  "10c030"
                                                  "2040f0"}}));
  EXPECT_EQ(*im.dict.find("BitsPerComponent"), pdf::Object(4));
  EXPECT_EQ(*im.dict.find("Filter"), pdf::Object(pdf::Name{"FlateDecode"}));
  EXPECT_EQ(*im.dict.find("Width"), pdf::Object(7));
  EXPECT_EQ(*im.dict.find("Height"), pdf::Object(5));
  // Five rows of 4 bytes make 20; the filter byte that a PNG puts before each row must be gone, or
  // there would be 25.
  EXPECT_EQ(pdf::Inflate(im.data).value().size(), 4u * 5u); // 7 samples of 4 bits: 4 bytes
  const pdf::Ref* maskRef = im.dict.find("SMask")->get<pdf::Ref>();
  ASSERT_NE(maskRef, nullptr);
  const pdf::Stream& mask = StreamAt(doc, *maskRef);
  // The palette's alpha values become a grey mask of 8 bits, although the image itself has 4. The
  // whole dictionary is compared, so an entry too many fails as well as a missing one.
  EXPECT_EQ(mask.dict, (pdf::Dict{{"Type", pdf::Name{"XObject"}},
                                  {"Subtype", pdf::Name{"Image"}},
                                  {"Width", 7},
                                  {"Height", 5},
                                  {"ColorSpace", pdf::Name{"DeviceGray"}},
                                  {"BitsPerComponent", 8},
                                  {"Filter", pdf::Name{"FlateDecode"}}}));

  const std::string cmyk = ReadBytes(FixturePath("cmyk-adobe.jpg"));
  Result<ImageResource> jpeg = images.useBytes(doc, cmyk, "c.jpg");
  ASSERT_TRUE(jpeg.ok()) << jpeg.error().message();
  const pdf::Stream& j = StreamAt(doc, jpeg->IndRef);
  // The Decode pairs of 1 and 0 turn each of the four inks round, so a stored 255 means no ink and
  // 0 means full ink. The file's bytes go in untouched under DCTDecode, so the inversion has to be
  // told to the viewer here.
  EXPECT_EQ(j.dict, (pdf::Dict{{"Type", pdf::Name{"XObject"}},
                               {"Subtype", pdf::Name{"Image"}},
                               {"Width", 16},
                               {"Height", 16},
                               {"ColorSpace", pdf::Name{"DeviceCMYK"}},
                               {"BitsPerComponent", 8},
                               {"Decode", pdf::Array{1, 0, 1, 0, 1, 0, 1, 0}},
                               {"Filter", pdf::Name{"DCTDecode"}}}));
  EXPECT_EQ(j.data, cmyk);

  Result<ImageResource> rgb = images.useBytes(doc, ReadBytes(FixturePath("rgb.jpg")), "r.jpg");
  ASSERT_TRUE(rgb.ok());
  EXPECT_EQ(StreamAt(doc, rgb->IndRef).dict.find("Decode"), nullptr);
  // 16 / 144 x 72 gives 8 points; the resolution changes the size in points and not the pixel
  // count.
  EXPECT_EQ(rgb->Width, 8.0); // 16 pixels at 144 per inch
}

TEST(DrawImage, PlacesTheImageInItsRectangle) {
  std::string buf;
  // Both calls append to one buffer. An image fills the unit square, so the matrix holds width and
  // height as its scale and then x and y. The second call checks that -0.0 is written without its
  // sign and that 0.123456 is rounded to 0.12346.
  DrawImage(buf, "Im0", 10, 20.5, 100, 50.25);
  DrawImage(buf, "Im12", -0.0, 0, 0.123456, 7);
  EXPECT_EQ(buf, "q 100.00000 0.00000 0.00000 50.25000 10.00000 20.50000 cm /Im0 Do Q "
                 "q 0.12346 0.00000 0.00000 7.00000 0.00000 0.00000 cm /Im12 Do Q ");

  pdf::Dict resources{{"Font", pdf::Dict{{"F0", pdf::Ref{3, 0}}}}};
  // An empty list must not leave an empty XObject dictionary behind.
  AddImageResources(resources, {});
  EXPECT_EQ(resources.find("XObject"), nullptr);
  AddImageResources(resources, {{"Im1", pdf::Ref{9, 0}}, {"Im0", pdf::Ref{7, 0}}});
  EXPECT_EQ(*resources.find("XObject"),
            pdf::Object(pdf::Dict{{"Im0", pdf::Ref{7, 0}}, {"Im1", pdf::Ref{9, 0}}}));
}

// --- Written and rendered --------------------------------------------------------------------

constexpr int kCell = 8; // points, and pixels at 72 per inch, per image pixel
// The fill 0.2 0.4 0.8 of PdfShowingObject times 255; the two must be changed together.
const double kBackground[3] = {51, 102, 204};

// A one-page PDF showing an image object over a coloured background, kCell points a pixel.
std::string PdfShowingObject(pdf::Document& doc, const ImageResource& image) {
  // Drawn by pixel count, whatever resolution the file names: 7 x 5 pixels make a page of 56 x 40
  // points.
  const double w = image.PixelWidth * kCell, h = image.PixelHeight * kCell;
  std::ostringstream content;
  // The background is painted before the image, so that it shows through transparent pixels; q and
  // Q keep its colour from reaching what follows.
  content << "q 0.2 0.4 0.8 rg 0 0 " << w << " " << h << " re f Q ";
  std::string buf = content.str();
  DrawImage(buf, image.Name, 0, 0, w, h);
  pdf::Dict resources;
  AddImageResources(resources, {{image.Name, image.IndRef}});
  const pdf::Ref contents = doc.add(
      pdf::Stream{pdf::Dict{{"Filter", pdf::Name{"FlateDecode"}}}, pdf::Deflate(buf).value()});
  const pdf::Ref page = doc.add(pdf::Dict{{"Type", pdf::Name{"Page"}},
                                          {"Parent", doc.pageTreeRoot()},
                                          {"MediaBox", pdf::Array{0.0, 0.0, w, h}},
                                          {"Resources", std::move(resources)},
                                          {"Contents", contents}});
  pdf::Dict& root = *doc.find(doc.pageTreeRoot())->get<pdf::Dict>();
  root.find("Kids")->get<pdf::Array>()->push_back(page);
  root.set("Count", 1);
  doc.pageCount = 1;
  return pdf::testing::WriteToString(doc);
}

// The same for the image of a file, as a composition adds it.
std::string PdfShowing(const std::string& imagePath) {
  pdf::Document doc = pdf::Document::skeleton();
  DocumentImages images;
  Result<ImageResource> image = images.use(doc, imagePath);
  EXPECT_TRUE(image.ok()) << image.error().message();
  return PdfShowingObject(doc, *image);
}

// The same for samples of a colour space given as they are, 8 bits each, uncompressed.
std::string PdfShowingSamples(const char* colourSpace, int width, int height,
                              const std::string& samples) {
  // Makes the image object by hand, without DocumentImages, so that it can serve as a reference
  // for what that class produces. There is no Filter, so the samples must be exactly width x
  // height x components bytes, 16 x 16 x 4 = 1024 for the CMYK blocks.
  pdf::Document doc = pdf::Document::skeleton();
  const pdf::Ref ref = doc.add(pdf::Stream{pdf::Dict{{"Type", pdf::Name{"XObject"}},
                                                     {"Subtype", pdf::Name{"Image"}},
                                                     {"Width", width},
                                                     {"Height", height},
                                                     {"ColorSpace", pdf::Name{colourSpace}},
                                                     {"BitsPerComponent", 8}},
                                           samples});
  // PdfShowingObject reads just these four members, so the size in points is left unset.
  ImageResource image;
  image.Name = "Im0";
  image.IndRef = ref;
  image.PixelWidth = static_cast<uint32_t>(width);
  image.PixelHeight = static_cast<uint32_t>(height);
  return PdfShowingObject(doc, image);
}

struct Listed {
  std::string type, colour;
  int width = 0, height = 0, components = 0, bits = 0;
  std::string encoding;
};

// The rows of `pdfimages -list`.
std::vector<Listed> ListImages(const std::string& pdfPath, const std::string& dir) {
  const auto run =
      wendmark::test::runProgram(WENDMARK_PDFIMAGES, {"pdfimages", "-list", pdfPath}, dir, {});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<Listed> out;
  std::istringstream lines(run.out);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    if (++n <= 2) {
      continue; // the heading and its rule
    }
    std::istringstream f(line);
    int page = 0, num = 0;
    Listed l;
    // Page and number are read only to get past them, and columns after the encoding are ignored.
    // The order of the reads is the order of the tool's columns.
    f >> page >> num >> l.type >> l.width >> l.height >> l.colour >> l.components >> l.bits >>
        l.encoding;
    out.push_back(l);
  }
  return out;
}

// Pixels of three bytes, rows from the top down as in a PNG, so source and render share
// coordinates. In a render 56 wide, at(4, 4) starts at byte (4 x 56 + 4) x 3 = 684. The caller
// must keep x and y inside the picture.
struct Render {
  int width = 0, height = 0;
  std::string rgb;
  const unsigned char* at(int x, int y) const {
    return reinterpret_cast<const unsigned char*>(rgb.data()) + (y * width + x) * 3;
  }
};

Render RenderPage(const std::string& pdfPath, const std::string& dir) {
  // At 72 per inch a point becomes one pixel; -singlefile keeps the page number out of the name,
  // so the result is page.ppm.
  const auto run = wendmark::test::runProgram(
      WENDMARK_PDFTOPPM, {"pdftoppm", "-r", "72", "-singlefile", pdfPath, dir + "/page"}, dir, {});
  EXPECT_EQ(run.status, 0) << run.err;
  std::istringstream ppm(ReadBytes(dir + "/page.ppm"));
  std::string magic;
  int max = 0;
  Render r;
  ppm >> magic >> r.width >> r.height >> max;
  // One whitespace byte separates the header from the pixels. Left in, it would shift every
  // channel by one. The pixels are then read unformatted, since >> would drop bytes that happen to
  // look like spaces.
  ppm.get();
  r.rgb.assign(std::istreambuf_iterator<char>(ppm), {});
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(r.rgb.size(), static_cast<size_t>(r.width) * r.height * 3);
  return r;
}

// Every PNG of the table on a page of its own: pdfimages lists the image as the file has it,
// and each pixel of the rendered page is the source pixel over the background.
TEST(ImagesInAPdf, ListAndRenderAsTheirSourcePixels) {
  if (!wendmark::test::CanRunBuildTools()) {
    GTEST_SKIP() << "poppler's tools do not run here";
  }
  for (const auto& c : testing::PngCases()) {
    SCOPED_TRACE(c.label);
    // A folder for each case, so that a render that fails cannot pick up the page.ppm of the case
    // before.
    const wendmark::test::TempDir dir;
    const PngSpec spec = testing::SpecOf(c);
    WriteBytes(dir.file("in.png"), testing::MakePng(spec));
    const std::string pdfPath = dir.file("out.pdf");
    WriteBytes(pdfPath, PdfShowing(dir.file("in.png")));

    const std::vector<Listed> listed = ListImages(pdfPath, dir.path());
    // Transparency comes from an alpha channel (colour types 4 and 6) or from a tRNS chunk. Either
    // way the image has a soft mask, which pdfimages lists as a second row.
    const bool transparent =
        c.colourType == 4 || c.colourType == 6 || c.trns != testing::Transparency::None;
    ASSERT_EQ(listed.size(), transparent ? 2u : 1u);
    const char* colour = c.colourType == 3                        ? "index"
                         : c.colourType == 0 || c.colourType == 4 ? "gray"
                                                                  : "rgb";
    EXPECT_EQ(listed[0].type, "image");
    EXPECT_EQ(listed[0].width, 7);
    EXPECT_EQ(listed[0].height, 5);
    EXPECT_EQ(listed[0].colour, colour);
    EXPECT_EQ(listed[0].bits, c.depth);
    // The tool's word for samples that are not in an image format of their own; JPEGs are listed
    // as jpeg below.
    EXPECT_EQ(listed[0].encoding, "image");
    if (transparent) {
      EXPECT_EQ(listed[1].type, "smask");
      EXPECT_EQ(listed[1].colour, "gray");
      // A mask from an alpha channel keeps the depth of the file, so 16 bits stay 16; one made
      // from a tRNS chunk has 8 bits at any image depth.
      EXPECT_EQ(listed[1].bits, (c.colourType == 4 || c.colourType == 6) ? c.depth : 8);
    }

    const Render r = RenderPage(pdfPath, dir.path());
    // Stops here on a wrong size, because the loops below would read outside the render.
    ASSERT_EQ(r.width, 7 * kCell);
    ASSERT_EQ(r.height, 5 * kCell);
    for (uint32_t y = 0; y < spec.height; ++y) {
      for (uint32_t x = 0; x < spec.width; ++x) {
        const testing::SourcePixel s = testing::PixelOf(spec, x, y);
        // The middle of the square for this pixel: pixel (2, 1) is read at (2 x 8 + 4, 1 x 8 + 4)
        // = (20, 12).
        const unsigned char* got =
            r.at(static_cast<int>(x) * kCell + kCell / 2, static_cast<int>(y) * kCell + kCell / 2);
        for (int i = 0; i < 3; ++i) {
          // Plain blending over the background: a red of 200 at alpha 0.5 gives 0.5 x 200 + 0.5 x
          // 51 = 125.5. The margin of 3 leaves room for rounding in the renderer.
          const double want = s.alpha * s.rgb[i] + (1 - s.alpha) * kBackground[i];
          EXPECT_NEAR(got[i], want, 3.0) << "pixel " << x << "," << y << " channel " << i;
        }
      }
    }
  }
}

TEST(ImagesInAPdf, JpegsGoInAsTheyAreAndRenderTheirColours) {
  if (!wendmark::test::CanRunBuildTools()) {
    GTEST_SKIP() << "poppler's tools do not run here";
  }
  struct Case {
    const char* file;
    const char* colour;
    int components;
    // The four 8 x 8 blocks, top left, top right, bottom left, bottom right.
    double blocks[4][3];
    // The largest difference allowed per channel; JPEG is lossy, so the colours cannot match
    // exactly.
    double tolerance;
  };
  const Case cases[] = {
      {"grey.jpg", "gray", 1, {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}}, 6},
      {"rgb.jpg", "rgb", 3, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}, 6},
      {"rgb-progressive.jpg",
       "rgb",
       3,
       {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}},
       6},
      // CMYK is compared with the render of its blocks as plain DeviceCMYK samples below.
      {"cmyk-adobe.jpg", "cmyk", 4, {{0}, {0}, {0}, {0}}, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const wendmark::test::TempDir dir;
    const std::string pdfPath = dir.file("out.pdf");
    WriteBytes(pdfPath, PdfShowing(FixturePath(c.file)));
    const std::vector<Listed> listed = ListImages(pdfPath, dir.path());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].width, 16);
    EXPECT_EQ(listed[0].height, 16);
    EXPECT_EQ(listed[0].colour, c.colour);
    EXPECT_EQ(listed[0].components, c.components);
    EXPECT_EQ(listed[0].bits, 8);
    EXPECT_EQ(listed[0].encoding, "jpeg");

    const Render r = RenderPage(pdfPath, dir.path());
    ASSERT_EQ(r.width, 16 * kCell);
    if (std::string(c.colour) == "cmyk") {
      // The blocks as the file's maker wrote them (no ink, full black, half black, cyan):
      // however the renderer turns CMYK into RGB, the file must come out as its samples do.
      const unsigned char blocks[4][4] = {
          {0, 0, 0, 0}, {0, 0, 0, 255}, {0, 0, 0, 128}, {255, 0, 0, 0}};
      std::string samples;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          // Picks the 8 x 8 block of the pixel and appends its four ink bytes: x = 9, y = 3 gives
          // block 0 x 2 + 1 = 1, full black. Here 255 is full ink, so these samples need no Decode
          // array.
          samples.append(reinterpret_cast<const char*>(blocks[(y / 8) * 2 + x / 8]), 4);
        }
      }
      // A folder of its own, since RenderPage gives its output the same name each time.
      const wendmark::test::TempDir refDir;
      WriteBytes(refDir.file("ref.pdf"), PdfShowingSamples("DeviceCMYK", 16, 16, samples));
      const Render want = RenderPage(refDir.file("ref.pdf"), refDir.path());
      ASSERT_EQ(want.width, r.width);
      // Odd coordinates alone, 8 x 8 of the 256 pixels, which still puts 16 samples in each block.
      for (int y = 1; y < 16; y += 2) {
        for (int x = 1; x < 16; x += 2) {
          const unsigned char* got = r.at(x * kCell + kCell / 2, y * kCell + kCell / 2);
          const unsigned char* ref = want.at(x * kCell + kCell / 2, y * kCell + kCell / 2);
          for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(got[i], ref[i], c.tolerance) << "pixel " << x << "," << y;
          }
        }
      }
      // The zero blocks of the CMYK case only fill the table and must not reach the comparison
      // below.
      continue;
    }
    for (int b = 0; b < 4; ++b) {
      // Takes pixels 1, 4 and 7 in both directions, nine for each block. Block 2 is the bottom
      // left one, so its samples have x from 1 to 7 and y from 9 to 15.
      for (int px = 1; px < 8; px += 3) {
        for (int py = 1; py < 8; py += 3) {
          const int x = (b % 2) * 8 + px, y = (b / 2) * 8 + py;
          const unsigned char* got = r.at(x * kCell + kCell / 2, y * kCell + kCell / 2);
          for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(got[i], c.blocks[b][i], c.tolerance) << "block " << b << " channel " << i;
          }
        }
      }
    }
  }
}

} // namespace
} // namespace pagrino
