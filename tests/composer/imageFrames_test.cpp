// Images and bands with borders and paddings, and the named files and folders of image
// sources, through the resolver and the drawing as a description places them.
#include "describe.h"

#include "composer/draw/renderPages.h"
#include "composer/pngFiles.h"
#include "composer/resolve/resolvedPage.h"
#include "support/platform.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace pagrino {
namespace {

using testing::Message;
using testing::Parse;

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A folder with a 7 x 5 picture (7 x 5 points: no resolution given) as logo.png and as
// assets/pics/mark.png, the folder the descriptions are composed from.
class Pictures : public ::testing::Test {
protected:
  Pictures() {
    const std::string png = testing::MakePng(testing::SpecOf({"rgb8", 2, 8}));
    WriteBytes(dir_.file("logo.png"), png);
    std::filesystem::create_directories(dir_ / "assets" / "pics");
    WriteBytes((dir_ / "assets" / "pics" / "mark.png").string(), png);
  }

  // The first page's content stream, or the message of the failure.
  std::string Stream(const std::string& json) {
    std::unique_ptr<testing::Parsed> parsed = Parse(json);
    if (parsed->err) {
      return parsed->err.message();
    }
    parsed->ctx.imageFolder = dir_.path();
    pdf::Document doc = pdf::Document::skeleton();
    Result<RenderedPages> pages = RenderPages(*parsed->description, parsed->ctx, nullptr, &doc);
    return pages.ok() ? pages->pages[0].Buf : pages.error().message();
  }

  wendmark::test::TempDir dir_;
};

std::string Page(const std::string& content, const std::string& doc = "",
                 const std::string& page = "") {
  return "{" + doc + R"("pages": {"1": {)" + page + R"("content": {)" + content + "}}}}";
}

TEST_F(Pictures, BorderAndPaddingEncloseThePicture) {
  // 70 x 50 points of picture, 3 of padding and a border 2 wide: 80 x 60 placed at the top
  // left, the picture 5 in from each edge, the border stroked on its middle line, over it.
  const std::string page = Stream(Page(R"("image": [{"src": "logo.png", "width": 70,
      "anchor": "tl", "border": {"width": 2, "col": "red"}, "padding": {"width": 3}}])"));
  EXPECT_NE(page.find("q q 70.00000 0.00000 0.00000 50.00000 5.00000 787.00000 cm /Im0 Do Q "
                      "q 2.00 w 1.00 0.00 0.00 RG 0 j 1.00 783.00 78.00 58.00 re s Q Q "),
            std::string::npos)
      << page;
  // At the bottom right the whole stays inside the content box; sides of a padding apart.
  const std::string br = Stream(Page(R"("image": [{"src": "logo.png", "width": 70,
      "anchor": "br", "padding": {"left": 10, "bottom": 4}}])"));
  EXPECT_NE(br.find("q q 70.00000 0.00000 0.00000 50.00000 525.00000 4.00000 cm /Im0 Do Q Q "),
            std::string::npos)
      << br;
  // Turned, picture and border turn together about the centre of the whole.
  const std::string turned = Stream(Page(R"("image": [{"src": "logo.png", "width": 70,
      "pos": [100, 100], "rot": 90, "border": {"width": 1}}])"));
  EXPECT_NE(turned.find("q 0.00000 1.00000 -1.00000 0.00000 262.00000 -10.00000 cm q 70.00000 "
                        "0.00000 0.00000 50.00000 101.00000 101.00000 cm /Im0 Do Q "),
            std::string::npos)
      << turned;
  // Without either, an image is drawn as before: one matrix, no group around it.
  EXPECT_NE(Stream(Page(R"("image": [{"src": "logo.png", "pos": [10, 10]}])"))
                .find("q 7.00000 0.00000 0.00000 5.00000 10.00000 10.00000 cm /Im0 Do Q "),
            std::string::npos);
}

TEST_F(Pictures, NamedBordersAndPaddingsOfImages) {
  // From the levels' tables and from a named image, which hands its own on.
  const std::string page = Stream(
      Page(R"("image": [{"name": "$logo", "anchor": "tl"}])",
           R"("borders": {"thin": {"width": 1, "col": "blue"}}, "paddings": {"wide": {"width": 4}},
         "images": {"logo": {"src": "logo.png", "border": {"name": "$thin"},
                             "padding": {"name": "$wide", "top": 6}}},)"));
  EXPECT_NE(page.find("q q 7.00000 0.00000 0.00000 5.00000 5.00000 830.00000 cm /Im0 Do Q "
                      "q 1.00 w 0.00 0.00 1.00 RG 0 j 0.50 825.50 16.00 16.00 re s Q Q "),
            std::string::npos)
      << page;
  EXPECT_EQ(Stream(Page(R"("image": [{"src": "logo.png", "border": {"name": "$none"}}])")),
            "pagrino: unknown named border none");
  EXPECT_EQ(Stream(Page(R"("image": [{"src": "logo.png", "padding": {"name": "$none"}}])")),
            "pagrino: unknown named padding none");
  EXPECT_EQ(Message(Page(R"("image": [{"src": "logo.png", "border": {"width": -1}}])")),
            "pagrino: border width -1 must not be negative");
  EXPECT_EQ(Message(Page("", R"("images": {"i": {"padding": {"name": "$"}}},)")),
            "pagrino: invalid padding reference $");
}

TEST_F(Pictures, BandTextLiesWithinBorderAndPadding) {
  const std::string band = R"("fonts": {"f": {"name": "Helvetica", "size": 10}},
      "borders": {"line": {"width": 2, "col": "red"}},
      "footer": {"value": "Page %p", "font": {"name": "$f"}, "align": "r", "height": 30,
                 "bgCol": "#eeeeee", "border": {"name": "$line"}, "padding": {"right": 20}},)";
  const std::string page = Stream(Page("", band));
  // The background, then the text ending 22 points in from the right edge, then the border
  // along the band's edge.
  const size_t bg = page.find("595.00 30.00 re B Q"), text = page.find("(Page 1) Tj"),
               border = page.find("q 2.00 w 1.00 0.00 0.00 RG 0 j 1.00 1.00 593.00 28.00 re s Q");
  EXPECT_TRUE(bg < text && text < border && border != std::string::npos) << page;
  // "Page 1" is 31.69 points wide: it ends at 595 - 2 - 20.
  EXPECT_NE(page.find("1.00000 0.00000 0.00000 1.00000 541.31000 9.00000 cm BT"), std::string::npos)
      << page;
  // The text must fit the band less its border and padding.
  EXPECT_EQ(Stream(Page("", R"("fonts": {"f": {"name": "Helvetica", "size": 10}},
      "header": {"value": "x", "font": {"name": "$f"}, "height": 14, "padding": {"top": 4}},)")),
            "pagrino: page 1: the header text (5.00 x 11.56 points) does not fit its band of "
            "595.00 x 10.00 points");
  // A band's references look in the document's tables alone.
  EXPECT_EQ(Stream(Page("", R"("footer": {"height": 10, "border": {"name": "$b"}},)",
                        R"("borders": {"b": {"width": 1}},)")),
            "pagrino: unknown named border b");
  EXPECT_EQ(Stream(Page("", R"("footer": {"height": 10, "padding": {"name": "$p"}},)")),
            "pagrino: unknown named padding p");
  EXPECT_EQ(Message(Page("", R"("header": {"height": 10, "border": {"style": "dashed"}},)")),
            "pagrino: unknown border style (miter, round, bevel): dashed");
}

TEST_F(Pictures, NamedFilesAndFolders) {
  const std::string tables = R"("files": {"Logo": "logo.png", "mark": "$PICS/mark.png",
      "unused": ""}, "dirs": {"pics": "assets/pics", "up": "../elsewhere/"},)";
  auto source = [&](const std::string& src, const std::string& page = "") {
    return Stream(Page(R"("image": [{"src": ")" + src + R"("}])", tables, page));
  };
  const std::string shown = "cm /Im0 Do Q ";
  // Names in any case; a file may name a folder's file; a page's files come first.
  for (const char* src : {"$logo", "$LOGO", "$mark", "$pics/mark.png", "$Pics\\\\mark.png"}) {
    EXPECT_NE(source(src).find(shown), std::string::npos) << src << ": " << source(src);
  }
  EXPECT_NE(source("$logo", R"("files": {"logo": "assets/pics/mark.png"},)").find(shown),
            std::string::npos);
  // The named path is taken from the description's folder, as a source written out is.
  EXPECT_EQ(source("$up/x.png"),
            "pagrino: image " + dir_.file("../elsewhere/x.png") + ": open " +
                dir_.file("../elsewhere/x.png") + ": " +
                wendmark::test::Reason(wendmark::test::Failure::MissingFolder));
  EXPECT_EQ(source("$nosuch"), "pagrino: unknown named file nosuch");
  EXPECT_EQ(source("$unused"), "pagrino: unknown named file unused");
  EXPECT_EQ(source("$nosuch/a.png"), "pagrino: unknown named folder nosuch");
  EXPECT_EQ(source("$pics"), "pagrino: unknown named file pics");
  for (const char* bad : {"$", "$/a.png", "$pics/"}) {
    EXPECT_EQ(source(bad), std::string("pagrino: invalid file reference ") + bad);
  }
  // The page's files are its own: another page does not see them.
  EXPECT_EQ(Stream(R"({"pages": {"1": {"files": {"a": "logo.png"}, "content": {}},
      "2": {"content": {"image": [{"src": "$a"}]}}}})"),
            "pagrino: unknown named file a");
  // The tables' own faults fail before any page is drawn.
  EXPECT_EQ(Message(Page("", R"("files": {"Logo": "a.png", "logo": "b.png"},)")),
            R"(pagrino: "files" names one entry twice: Logo, logo)");
  EXPECT_EQ(Message(Page("", R"("files": {"a": "$b/c.png"},)")), "pagrino: unknown named folder b");
  EXPECT_EQ(Message(Page("", R"("files": {"a": "$b"}, "dirs": {"b": "x"},)")),
            "pagrino: unknown named file b");
  EXPECT_EQ(Message(Page("", "", R"("files": {"a": 3},)")),
            R"(pagrino: json: cannot read "a": want a string, got a number)");
}

} // namespace
} // namespace pagrino
