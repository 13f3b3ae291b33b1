#include "fonts/catalogue.h"

#include "fonts/builtinFont.h"
#include "fonts/preparedFont.h"
#include "support/platform.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pagrino {
namespace {

using wendmark::test::spill;
using wendmark::test::TempDir;

PreparedFont smallFont(const std::string& name) {
  PreparedFont f;
  f.postScriptName = name;
  f.charMap = {{65, 1}};
  f.advanceWidths = {0, 500};
  f.fontData = SharedBytes(std::string("x"));
  return f;
}

TEST(FontCatalogue, EntriesAndLoading) {
  TempDir dir;
  spill(dir / "Small.pgf", EncodePreparedFont(smallFont("Small-Font")));
  FontCatalogue c;
  EXPECT_TRUE(c.names().empty());
  c.addFile("Small", (dir / "Small.pgf").string());
  c.addBuiltin(kBuiltinFontName);
  auto given = std::make_shared<const PreparedFont>(smallFont("Given"));
  c.add("Given", given);
  EXPECT_EQ(c.names(), (std::vector<std::string>{"Given", "Roboto-Regular", "Small"}));
  EXPECT_TRUE(c.has("Small"));
  EXPECT_FALSE(c.has("small")); // names are compared exactly

  auto small = c.load("Small");
  ASSERT_TRUE(small.ok()) << small.error().message();
  ASSERT_NE(small->font, nullptr);
  EXPECT_EQ(small->font->postScriptName, "Small-Font");
  EXPECT_EQ(small->warning, "");
  auto builtin = c.load(kBuiltinFontName);
  ASSERT_TRUE(builtin.ok()) << builtin.error().message();
  EXPECT_EQ(builtin->font->fontData.view(), BuiltinFontProgram());
  EXPECT_EQ(c.load("Given")->font, given);
  auto unknown = c.load("Unknown");
  ASSERT_TRUE(unknown.ok());
  EXPECT_EQ(unknown->font, nullptr);

  // A copy is a value of its own: an entry added to it is not in the original.
  FontCatalogue copy = c;
  copy.addBuiltin("Other");
  EXPECT_TRUE(copy.has("Other"));
  EXPECT_FALSE(c.has("Other"));
}

// A file is read when the font is loaded: damage or removal since it was entered shows then,
// with the file's name.
TEST(FontCatalogue, FileReadAtLoading) {
  TempDir dir;
  const std::string path = (dir / "Bent.pgf").string();
  std::string bytes = EncodePreparedFont(smallFont("Bent"));
  spill(path, bytes);
  FontCatalogue c;
  c.addFile("Bent", path);
  ASSERT_TRUE(c.load("Bent").ok());
  bytes.back() ^= 0x20;
  spill(path, bytes);
  auto bent = c.load("Bent");
  ASSERT_FALSE(bent.ok());
  EXPECT_EQ(bent.error().message(), path + ": damaged prepared font (checksum mismatch)");
  std::filesystem::remove(path);
  auto gone = c.load("Bent");
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error().message(),
            "open " + path + ": " + wendmark::test::Reason(wendmark::test::Failure::Missing));
}

} // namespace
} // namespace pagrino
