// The composition as a function of its inputs: what it draws with comes from the settings it
// is handed, and what it gives back is its failure and its warnings.
#include "compose/compose.h"

#include "support/streams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pagrino {
namespace {

using wendmark::test::StringReader;
using wendmark::test::StringSink;

// 14 March 2026, 15:09:26, one hour east of UTC.
const platform::LocalTime kNow{2026, 3, 14, 15, 9, 26, 535897932, 3600};

std::string description(const std::string& font, const std::string& value) {
  return R"({"pages": {"1": {"content": {"text": [{"value": ")" + value +
         R"(", "anchor": "l", "font": {"name": ")" + font + R"(", "size": 12}}]}}}})";
}

Composition compose(const std::string& json, const Settings& settings, StringSink& sink) {
  StringReader rd(json);
  return Compose(rd, sink, settings, kNow);
}

// Two compositions in one process, each with its own fonts: neither sees the other's.
TEST(Compose, DrawsWithTheFontsOfItsSettings) {
  Settings withRoboto;
  withRoboto.fonts.addBuiltin("Roboto-Regular");
  const Settings without;
  const std::string json = description("Roboto-Regular", "\\u0141\\u00f3d\\u017a");
  for (int round = 0; round < 2; ++round) {
    StringSink drawn;
    const Composition c = compose(json, withRoboto, drawn);
    EXPECT_FALSE(c.error) << c.error.message();
    EXPECT_TRUE(c.warnings.empty());
    EXPECT_EQ(drawn.text.rfind("%PDF-1.7", 0), 0u);

    StringSink refused;
    const Composition d = compose(json, without, refused);
    EXPECT_EQ(d.error.message(), "pagrino: font Roboto-Regular is unsupported, please refer to "
                                 "\"pagrino fonts list\".\n");
    EXPECT_TRUE(d.warnings.empty());
  }
}

// Writes nothing: every write fails as on a full disk.
class FullDisk final : public platform::Writer {
public:
  Error write(const char*, size_t) override {
    return Error::msg("write out.pdf: No space left on device");
  }
};

// Date fields take the settings' date layout when the description names none.
TEST(Compose, DateFieldsTakeTheSettingsDateFormat) {
  const std::string json =
      R"({"pages": {"1": {"content": {"datefield": [{"id": "d", "value": "21.03.1980"}]}}}})";
  Settings dotted;
  dotted.configuration.DateFormat = "%d.%m.%Y";
  dotted.configuration.WriteObjectStream = false; // the field's dictionary as written
  StringSink made;
  const Composition c = compose(json, dotted, made);
  EXPECT_FALSE(c.error) << c.error.message();
  EXPECT_NE(made.text.find("AFDate_FormatEx\\(\"dd.mm.yyyy\"\\);"), std::string::npos);
  StringSink refused;
  EXPECT_EQ(compose(json, Settings{}, refused).error.message(),
            "pagrino: page 1, datefield d: default 21.03.1980 does not match the date format "
            "%Y-%m-%d");
}

TEST(Compose, WarningsStandBesideAFailure) {
  StringSink sink;
  const Composition shown = compose(description("Helvetica", "\\u0141x"), Settings{}, sink);
  EXPECT_FALSE(shown.error) << shown.error.message();
  const std::vector<std::string> want{"pagrino: page 1: Helvetica cannot show U+0141"};
  EXPECT_EQ(shown.warnings, want);

  StringReader rd(description("Helvetica", "\\u0141x"));
  FullDisk full;
  const Composition failed = Compose(rd, full, Settings{}, kNow);
  EXPECT_EQ(failed.error.message(), "write out.pdf: No space left on device");
  EXPECT_EQ(failed.warnings, want);
}

TEST(Compose, StandardFontCanShow) {
  const struct {
    const char* font;
    std::string text;
    bool want;
  } cases[] = {
      {"Helvetica", "", true},
      {"Helvetica", "Leeds LS2 7UE", true},
      {"Helvetica", "Caf\xC3\xA9 \xE2\x82\xAC", true}, // é and the euro sign have codes
      {"Times-Roman",
       "\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       false},                              // Ł has none
      {"Helvetica", "\xCE\xA9 ok", false},  // Ω
      {"Helvetica", "a\xFF\xCE\xA9", true}, // decided at the byte that is no UTF-8
      {"Helvetica", "\xCE\xA9\xFF", false}, // decided at Ω before it
      {"Roboto-Regular", "abc", false},     // no standard font
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StandardFontCanShow(c.font, c.text), c.want) << c.font << ": " << c.text;
  }
  EXPECT_EQ(StandardFontNames().size(), 14u);
  EXPECT_EQ(BuiltinFontName(), "Roboto-Regular");
}

} // namespace
} // namespace pagrino
