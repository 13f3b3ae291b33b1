/*
 * Feeds JSON texts through Parse and compares the checked description, or the exact error message,
 * with fixed expectations. Parse returns an object that holds either a description or an error, so
 * the tests assert that there is no error before they follow the description pointer. Desc
 * supplies a small valid document into which a case inserts one fragment at document, page,
 * content or text box level, while CoverSheet inserts text into a JSON string unescaped. No test
 * depends on another, since each call to Parse builds its own context.
 */
#include "describe.h"

#include <gtest/gtest.h>

#include <string>

namespace pagrino {
namespace {

using testing::CoverSheet;
using testing::Desc;
using testing::Message;
using testing::Parse;

// Checks the fully resolved result for the cover sheet: inherited boxes, expanded margins and the
// text box's position.
TEST(Description, CoverSheetResolvesAsDrawingExpectsIt) {
  // The doubled backslash puts the two characters \n into the JSON, which the reader decodes to
  // the real line feed expected in tb.Value below.
  auto p = Parse(CoverSheet("Leeds Teaching Hospitals\\nSt James's University Hospital"));
  ASSERT_FALSE(p->err) << p->err.message();
  const CheckedDescription& d = *p->description;
  EXPECT_EQ(d.mediaBox, Rect(0, 0, 595, 842));
  // The crop box lies 10 points inside the A4 media box on every side: 595 - 10 = 585 and 842 - 10
  // = 832.
  EXPECT_EQ(d.cropBox, Rect(10, 10, 585, 832));
  EXPECT_EQ(d.origin, Corner::UpperLeft);
  EXPECT_FALSE(d.debug);
  EXPECT_FALSE(d.contentBox);
  EXPECT_TRUE(d.guides);
  // Asserted before the lookup because at() throws on a missing key, which would hide what went
  // wrong.
  ASSERT_EQ(d.colors.count("darkorange"), 1u);
  // The parentheses are needed: the preprocessor would otherwise split the braced value at its
  // commas into extra macro arguments.
  EXPECT_EQ(d.colors.at("darkorange"), (SimpleColor{1.0f, 0.549019635f, 0.0f}));
  const CheckedFont& label = d.fonts.at("label");
  EXPECT_EQ(label.Name, "Helvetica");
  EXPECT_EQ(label.Size, 14);
  EXPECT_EQ(label.col, Black);
  const Margin& m = d.margins.at("margin");
  // After checking, the single width has been copied to all four sides, so code that uses the
  // margin can read each side without looking at Width.
  EXPECT_EQ(m.Width, 60);
  EXPECT_EQ(m.Top, 60);
  EXPECT_EQ(m.Right, 60);
  EXPECT_EQ(m.Bottom, 60);
  EXPECT_EQ(m.Left, 60);
  EXPECT_EQ(d.timestampFormat, "%Y-%m-%d %H:%M"); // the settings' layout
  ASSERT_EQ(d.pageCount, 1);
  ASSERT_EQ(d.pages.size(), 1u);
  const CheckedPage& pg = d.pages[0];
  EXPECT_EQ(pg.number, 1);
  // A page without boxes of its own carries a copy of the document's, so each page can be read by
  // itself.
  EXPECT_EQ(pg.mediaBox, d.mediaBox);
  EXPECT_EQ(pg.cropBox, d.cropBox);
  ASSERT_EQ(pg.content.textBoxes.size(), 1u);
  const CheckedTextBox& tb = pg.content.textBoxes[0];
  EXPECT_EQ(tb.Value, "Leeds Teaching Hospitals\nSt James's University Hospital");
  EXPECT_FALSE(tb.Hide);
  EXPECT_EQ(tb.anchor, Anchor::Left);
  // An anchored box has x and y at zero; its shift from the anchor is kept apart in Dx and Dy,
  // here 200 points in the negative direction.
  EXPECT_TRUE(tb.anchored);
  EXPECT_EQ(tb.x, 0);
  EXPECT_EQ(tb.y, 0);
  EXPECT_EQ(tb.Dx, 0);
  EXPECT_EQ(tb.Dy, -200);
  EXPECT_EQ(tb.horAlign, HAlignment::AlignLeft);
  EXPECT_FALSE(tb.Margin.has_value());
  EXPECT_FALSE(tb.bgCol.has_value());
  ASSERT_TRUE(tb.Font.has_value());
  // The reference stays in the box's font as written, dollar sign included; it is not replaced by
  // the table entry's name, Helvetica.
  EXPECT_EQ(tb.Font->Name, "$label");
}

// Each row gives a description and the complete message it must produce, including the line feed
// that ends some of them. Rows that expect "" are accepted and mark the near side of a limit: font
// size 14400 passes where 14401 fails, and a dx of 14400 passes where 1e308 fails.
TEST(Description, RejectedWithMessage) {
  // Box messages can be worked out by hand. A crop of -6903 on A4 widens both sides: 595 + 13806 =
  // 14401 and 842 + 13806 = 14648, and the first is over 14400. A crop of 300 leaves 595 - 600 =
  // -5 by 842 - 600 = 242.
  const struct {
    // This has to be std::string, not const char*: one row ends in a NUL byte, where a C string
    // would stop and the rest would be a valid description. In the raw literals backslashes reach
    // the reader unchanged, while a plain "\t" puts a real control character into the JSON, which
    // is invalid there.
    std::string json;
    // The order of the checks shows in the messages. Syntax comes first, so 01e400 is invalid JSON
    // and not out of range. An integer must be written in plain digits, so a size of 1e1 is
    // refused although it equals 10. Underflow is no error: 1e-400 passes, as does 0e999.
    std::string want;
  } cases[] = {
      // JSON validity
      {CoverSheet("a\tb"), "pagrino: invalid JSON encoding detected."},
      {CoverSheet("a\nb"), "pagrino: invalid JSON encoding detected."},
      {CoverSheet("C:\\data"), "pagrino: invalid JSON encoding detected."},
      {CoverSheet("say \"hi\""), "pagrino: invalid JSON encoding detected."},
      {"", "pagrino: invalid JSON encoding detected."},
      {"  ", "pagrino: invalid JSON encoding detected."},
      {Desc() + " {}", "pagrino: invalid JSON encoding detected."},
      {Desc() + std::string(1, '\0'), "pagrino: invalid JSON encoding detected."},
      {"\xEF\xBB\xBF" + Desc(), "pagrino: invalid JSON encoding detected."},
      {R"({"paper": "A4",})", "pagrino: invalid JSON encoding detected."},
      {R"({"dy": NaN})", "pagrino: invalid JSON encoding detected."},
      // JSON types
      {"[]", "pagrino: json: cannot read the description: want an object, got a list"},
      {Desc("", R"("font": {"name": "$label", "size": 14.5})"),
       "pagrino: json: cannot read \"size\": want an integer, got 14.5"},
      {Desc("", R"("font": {"name": "$label", "Size": 1e1})"),
       "pagrino: json: cannot read \"Size\": want an integer, got 1e1"},
      {Desc("", R"("font": {"name": "$label", "size": "14"})"),
       "pagrino: json: cannot read \"size\": want an integer, got a string"},
      {Desc("", R"("font": {"name": "$label", "size": 3000000000})"),
       "pagrino: json: cannot read \"size\": number 3000000000 out of range"},
      {Desc("", R"("dy": "-200")"),
       "pagrino: json: cannot read \"dy\": want a number, got a string"},
      // Numbers beyond the range of a 64-bit float are valid JSON, but no value.
      {Desc("", R"("dy": 1e400)"), "pagrino: json: cannot read \"dy\": number 1e400 out of range"},
      {Desc("", R"("dy": -1E+309)"),
       "pagrino: json: cannot read \"dy\": number -1E+309 out of range"},
      {Desc("", R"("font": {"name": "$label", "size": 1e400})"),
       "pagrino: json: cannot read \"size\": want an integer, got 1e400"},
      {Desc("", "\"dx\": 1" + std::string(400, '0')),
       "pagrino: json: cannot read \"dx\": number 1" + std::string(400, '0') + " out of range"},
      {Desc("", R"("dy": 1e-400, "dx": 0e999, "x": [5e999])"), ""},
      {Desc("", R"("dy": 1-1e400)"), "pagrino: invalid JSON encoding detected."},
      {Desc("", R"("dy": 1e400.5)"), "pagrino: invalid JSON encoding detected."},
      {Desc("", R"("dy": 01e400)"), "pagrino: invalid JSON encoding detected."},
      {Desc("", R"("dy": "1e400")"),
       "pagrino: json: cannot read \"dy\": want a number, got a string"},
      {Desc("", R"("hide": "false")"),
       "pagrino: json: cannot read \"hide\": want a boolean, got a string"},
      {Desc("", R"("font": "Helvetica")"),
       "pagrino: json: cannot read \"font\": want an object, got a string"},
      {Desc("", R"("pos": [1, "2"])"),
       "pagrino: json: cannot read \"pos\": want a number, got a string"},
      {Desc(R"("paper": 4)"), "pagrino: json: cannot read \"paper\": want a string, got a number"},
      {R"({"pages": []})", "pagrino: json: cannot read \"pages\": want an object, got a list"},
      {R"({"pages": {"1": {"content": {"text": {}}}}})",
       "pagrino: json: cannot read \"text\": want a list, got an object"},
      {R"({"pages": {"1": 5}})", "pagrino: json: cannot read \"1\": want an object, got a number"},
      // Page boundaries, origin, colours
      {Desc(R"("paper": "a4")"), "pagrino: page format a4 is unsupported.\n"},
      {Desc(R"("crop": "60%")"), "pagrino: invalid margin percentage: 60 must be < 50%"},
      {Desc(R"("crop": "1 2 3")"), "pagrino: invalid box definition: 1 2 3"},
      {Desc(R"("origin": "top")"), "pagrino: unknown origin (ll, lr, ul, ur): top"},
      {Desc(R"("colors": {"x": "#12345"})"),
       "pagrino: invalid hex color string: #FFFFFF, #12345\n"},
      {Desc(R"("colors": {"x": "red"})"), "pagrino: invalid hex color string: #FFFFFF, red\n"},
      {Desc(R"("bgCol": "purple")"), "pagrino: invalid color constant"},
      // Fonts
      {R"({"fonts": {"f": {"name": "Helvetica"}}, "pages": {"1": {"content": {}}}})",
       "pagrino: invalid font size: 0"},
      {R"({"fonts": {"f": {"name": "Arial", "size": 9}}, "pages": {"1": {"content": {}}}})",
       "pagrino: font Arial is unsupported, please refer to \"pagrino fonts list\".\n"},
      {R"({"fonts": {"f": {"name": "helvetica", "size": 9}}, "pages": {"1": {"content": {}}}})",
       "pagrino: font helvetica is unsupported, please refer to \"pagrino fonts list\".\n"},
      {R"({"fonts": {"f": {"name": "$"}}, "pages": {"1": {"content": {}}}})",
       "pagrino: invalid font reference $"},
      {Desc("", R"("font": {"name": "$label", "col": "$nope"})"),
       "pagrino: invalid color constant"},
      {Desc("", "", R"("fonts": {"f": {"name": "Courier", "size": -1}})"),
       "pagrino: invalid font size: -1"},
      {Desc("", "", "", R"("fonts": {"f": {"name": "Times", "size": 9}})"),
       "pagrino: font Times is unsupported, please refer to \"pagrino fonts list\".\n"},
      // A size that a reference gives is checked like any other.
      {Desc("", R"("font": {"name": "$label", "size": -5})"), "pagrino: invalid font size: -5"},
      {Desc("", "", "", R"("fonts": {"label": {"size": -3}})"), "pagrino: invalid font size: -3"},
      {Desc("", "", R"("fonts": {"label": {"col": "red", "size": -1}})"),
       "pagrino: invalid font size: -1"},
      {Desc("", R"("font": {"name": "$label", "size": 14401})"),
       "pagrino: invalid font size: 14401"},
      {R"({"fonts": {"f": {"name": "Courier", "size": 20000}}, "pages": {"1": {"content": {}}}})",
       "pagrino: invalid font size: 20000"},
      {Desc("", R"("font": {"name": "$label", "size": 14400})"), ""},
      // Pages
      {R"({"paper": "A4"})", "pagrino: Please supply \"pages\""},
      {R"({"pages": {}})", "pagrino: Please supply \"pages\""},
      {R"({"pages": {"1": null}})", "pagrino: Please supply \"pages\""},
      {R"({"pages": {"one": {"content": {}}}})", "pagrino: invalid page number: one"},
      {R"({"pages": {"1.0": {"content": {}}}})", "pagrino: invalid page number: 1.0"},
      {R"({"pages": {"100001": {"content": {}}}})",
       "pagrino: page number 100001 exceeds the limit of 100000"},
      {R"({"pages": {"99999999999999999999": {"content": {}}}})",
       "pagrino: page number 99999999999999999999 exceeds the limit of 100000"},
      {R"({"pages": {"1": {"paper": "A4"}}})", "pagrino: Please supply page \"content\""},
      // Page numbers start at 1, and each names one page.
      {R"({"pages": {"0": {"content": {}}}})", "pagrino: invalid page number: 0"},
      {R"({"pages": {"-1": {"content": {}}}})", "pagrino: invalid page number: -1"},
      {R"({"pages": {"+00": {"content": {}}}})", "pagrino: invalid page number: +00"},
      {R"({"pages": {"1": {"content": {}}, "-0": {"content": {}}}})",
       "pagrino: invalid page number: -0"},
      {R"({"pages": {"1": {"content": {}}, "01": {"content": {}}}})",
       "pagrino: page number 1 given twice: 01, 1"},
      {R"({"pages": {"+2": {"content": {}}, "2": {"content": {}}}})",
       "pagrino: page number 2 given twice: +2, 2"},
      // Page boxes within the practical limit of a page.
      {Desc(R"("crop": "-1e30")"),
       "pagrino: media box of 2e+30 x 2e+30 points is out of range: each side from 3 to 14400 "
       "points"},
      {Desc("", "", "", R"("crop": "-6903")"),
       "pagrino: media box of 14401 x 14648 points is out of range: each side from 3 to 14400 "
       "points"},
      {Desc(R"("paper": "4A0", "crop": "-5000")"),
       "pagrino: media box of 14768 x 16741 points is out of range: each side from 3 to 14400 "
       "points"},
      {Desc(R"("crop": "300")"),
       "pagrino: crop box of -5 x 242 points is out of range: each side from 3 to 14400 points"},
      {Desc("", "", "", R"("crop": "297.5")"),
       "pagrino: crop box of 0 x 247 points is out of range: each side from 3 to 14400 points"},
      {Desc(R"("paper": "A4L", "crop": "-49%")"), ""},
      // Lengths and positions within the same limit.
      {Desc("", R"("dx": 1e308)"),
       "pagrino: json: cannot read \"dx\": number 1e308 out of range -14400 to 14400"},
      {Desc("", R"("DY": -14400.5)"),
       "pagrino: json: cannot read \"DY\": number -14400.5 out of range -14400 to 14400"},
      {Desc("", R"("dx": 14400, "dy": -14400)"), ""},
      {Desc("", R"("margin": {"left": 2e4})"),
       "pagrino: json: cannot read \"left\": number 2e4 out of range -14400 to 14400"},
      {Desc(R"("margin": {"width": 1e9})"),
       "pagrino: json: cannot read \"width\": number 1e9 out of range -14400 to 14400"},
      {Desc("", R"("width": -15000)"),
       "pagrino: json: cannot read \"width\": number -15000 out of range -14400 to 14400"},
      {Desc("", R"("pos": [0, 1e20])"),
       "pagrino: json: cannot read \"pos\": number 1e20 out of range -14400 to 14400"},
      {Desc("", "", R"("guides": [{"pos": [-99999, 0]}])"),
       "pagrino: json: cannot read \"pos\": number -99999 out of range -14400 to 14400"},
      {Desc("", R"("rot": 7200)"), ""},
      {Desc("", "", "", R"("paper": "Folio2")"), "pagrino: page format Folio2 is unsupported.\n"},
      {Desc("", "", "", R"("bgCol": "0 0")"),
       "pagrino: illegal color string: 3 intensities 0.0 <= i <= 1.0 or #FFFFFF, 0 0\n"},
      // Margins
      {Desc(R"("margins": {"m": {"width": 5}})"),
       "pagrino: Please supply either \"margin\" or \"margins\""},
      {Desc("", "", "", R"("margin": {"width": 5}, "margins": {"m": {}})"),
       "pagrino: Please supply either page \"margin\" or \"margins\""},
      {Desc("", "", R"("margin": {"width": 5}, "margins": {"m": {}})"),
       "pagrino: Please supply either content \"margin\" or \"margins\""},
      {R"({"margin": {"width": -1, "top": 5}, "pages": {"1": {"content": {}}}})",
       "pagrino: individual margins not allowed for width: -1.000000"},
      {R"({"margins": {"a": {"name": "$"}}, "pages": {"1": {"content": {}}}})",
       "pagrino: invalid margin reference $"},
      // Borders and paddings: the single record or the table, at every level; the border is
      // checked before the margin, the padding after it.
      {Desc(R"("border": {}, "borders": {"b": {"width": 1}})"),
       "pagrino: Please supply either \"border\" or \"borders\""},
      {Desc(R"("padding": {"width": 5}, "paddings": {"p": {}})"),
       "pagrino: Please supply either \"padding\" or \"paddings\""},
      {Desc("", "", "", R"("border": {}, "borders": {"b": {}})"),
       "pagrino: Please supply either page \"border\" or \"borders\""},
      {Desc("", "", "", R"("padding": {}, "paddings": {"p": {}})"),
       "pagrino: Please supply either page \"padding\" or \"paddings\""},
      {Desc("", "", R"("border": {}, "borders": {"b": {}})"),
       "pagrino: Please supply either content \"border\" or \"borders\""},
      {Desc("", "", R"("padding": {}, "paddings": {"p": {}})"),
       "pagrino: Please supply either content \"padding\" or \"paddings\""},
      {Desc(R"("border": {}, "borders": {"b": {}}, "margins": {"m": {}})"),
       "pagrino: Please supply either \"border\" or \"borders\""},
      {Desc(R"("padding": {}, "paddings": {"p": {}}, "margins": {"m": {}})"),
       "pagrino: Please supply either \"margin\" or \"margins\""},
      {Desc("", "", "", R"("border": {}, "borders": {"b": null}, "padding": null,
            "paddings": {"p": {}})"),
       ""},
      {Desc(R"("border": 5)"),
       "pagrino: json: cannot read \"border\": want an object, got a number"},
      {Desc("", "", "", R"("paddings": {"p": "5"})"),
       "pagrino: json: cannot read \"p\": want an object, got a string"},
      {Desc("", R"("margin": {"width": -2.5, "left": 1})"),
       "pagrino: individual margins not allowed for width: -2.500000"},
      // Text boxes
      {Desc("", R"("name": "$")"), "pagrino: invalid text reference $"},
      {Desc("", R"("pos": [10, 20])"), "pagrino: Please supply \"pos\" or \"anchor\""},
      {Desc("", R"("anchor": "full")"), "pagrino: unknown anchor: full"},
      {Desc("", R"("align": "middle")"),
       "pagrino: unknown textfield alignment (left, center, right, justify): middle"},
      {Desc("", R"("bgCol": "#12")"), "pagrino: invalid color constant"},
      {R"({"pages": {"1": {"content": {"text": [{"value": "x"}]}}}})",
       "pagrino: textbox missing font definition"},
      {R"({"texts": {"t": {"value": "x"}}, "pages": {"1": {"content": {}}}})",
       "pagrino: textbox missing font definition"},
  };
  // Repeated page numbers are compared by value and reported as written. For the keys "1" and "01"
  // the message names 01 first although it comes second in the input, so the reported order is not
  // the input order.
  for (const auto& c : cases) {
    // Message returns "" for an accepted description, which lets accepted and rejected rows share
    // this comparison. The JSON is printed on failure because the rows have no names.
    EXPECT_EQ(Message(c.json), c.want) << c.json;
  }
}

// Member names are matched after case folding, including the Unicode letters that fold to ASCII
// ones, while names chosen by the description's writer follow the rules of their own table.
TEST(Description, KeysMatchWithoutRegardToCase) {
  const std::string variants[] = {
      R"({"Paper": "A5", "pages": {"1": {"content": {}}}})",
      R"({"PAPER": "A5", "pages": {"1": {"content": {}}}})",
      R"({"paper": "A5", "Pages": {"1": {"CONTENT": {}}}})",
      // LONG S folds to "s".
      "{\"paper\": \"A5\", \"page\xC5\xBF\": {\"1\": {\"content\": {}}}}",
      R"({"paper": "A5", "page\u017f": {"1": {"content": {}}}})",
      // A later key for the same member wins.
      R"({"paper": "A3", "PAPER": "A5", "pages": {"1": {"content": {}}}})",
  };
  for (const std::string& json : variants) {
    auto p = Parse(json);
    // An unmatched "pages" key would be ignored as unknown and end in the error that asks for
    // pages, so the absence of an error already proves that the key was recognised.
    ASSERT_FALSE(p->err) << json << ": " << p->err.message();
    // A5 is 420 by 595 points. An unmatched "paper" key would leave the default A4, 595 by 842.
    EXPECT_EQ(p->description->mediaBox, Rect(0, 0, 420, 595)) << json;
  }

  auto bg = Parse(Desc(R"("BGCOL": "red")", R"("bgcol": "blue", "ALIGN": "r")"));
  ASSERT_FALSE(bg->err) << bg->err.message();
  // The document's and the text box's background use the same member name in different spelling;
  // each must keep its own colour, red here and blue below.
  EXPECT_EQ(bg->description->bgCol, Red);
  const CheckedTextBox& tb = bg->description->pages[0].content.textBoxes[0];
  EXPECT_EQ(tb.bgCol, (SimpleColor{0, 0, 1}));
  // The single letter "r" is accepted as a short form of the alignment.
  EXPECT_EQ(tb.horAlign, HAlignment::AlignRight);

  // KELVIN SIGN folds to "k", which no member of a font has: the key is ignored. A plain "S"
  // and LONG S both reach "size".
  auto k = Parse(Desc("", "\"font\": {\"name\": \"$label\", \"\xE2\x84\xAAize\": 3, "
                          "\"\xC5\xBFIZE\": 9}"));
  ASSERT_FALSE(k->err) << k->err.message();
  // The three candidates are told apart by value: 3 would mean that the Kelvin sign key was taken
  // for the size, 14 that the size came from the "label" table entry, and 9 that the long s key
  // was read.
  EXPECT_EQ(k->description->pages[0].content.textBoxes[0].Font->Size, 9);
  // Table keys are names, not members: they keep their case.
  auto names = Parse(R"({"fonts": {"Label": {"name": "Courier", "size": 9},
      "label": {"name": "Helvetica", "size": 14}}, "pages": {"1": {"content": {}}}})");
  ASSERT_FALSE(names->err) << names->err.message();
  // "Label" and "label" differ only in case and must both survive as separate fonts.
  EXPECT_EQ(names->description->fonts.size(), 2u);
  // A name given twice in one table: the later entry replaces the earlier one whole.
  auto twice = Parse(R"({"fonts": {"label": {"name": "Courier", "size": 9, "col": "#ff0000"},
      "label": {"name": "Helvetica", "size": 14}}, "pages": {"1": {"content": {}}}})");
  ASSERT_FALSE(twice->err) << twice->err.message();
  const CheckedFont& label = twice->description->fonts.at("label");
  EXPECT_EQ(label.Name, "Helvetica");
  EXPECT_EQ(label.Size, 14);
  // The first entry had a colour and the second has none. An empty colour shows that the entries
  // were not merged member by member.
  EXPECT_FALSE(label.col.has_value());
}

// Covers defaults, ignored input, gaps in the page numbers, colour names and how a page's own
// paper and crop override the document's.
TEST(Description, AcceptedValues) {
  // No paper, no crop: A4 for both boxes.
  auto plain = Parse(R"({"pages": {"1": {"content": {}}}})");
  ASSERT_FALSE(plain->err) << plain->err.message();
  EXPECT_EQ(plain->description->mediaBox, Rect(0, 0, 595, 842));
  EXPECT_EQ(plain->description->cropBox, Rect(0, 0, 595, 842));
  // With no origin given, the lower left corner is used; the cover sheet differs because its
  // description sets one.
  EXPECT_EQ(plain->description->origin, Corner::LowerLeft);

  // Unknown keys at every level and nulls read as absent.
  auto extra = Parse(R"({"author": "x", "paper": null, "pages": {"1": {"author": 1,
      "content": {"author": [], "text": [null, {"author": {}, "value": "v", "dy": -200.5,
      "font": {"author": true, "name": "Helvetica", "size": 14}}, null]}}},
      "fonts": {"gone": null}})");
  ASSERT_FALSE(extra->err) << extra->err.message();
  // A null paper counts as not given, so A4 applies and no type error is raised.
  EXPECT_EQ(extra->description->mediaBox, Rect(0, 0, 595, 842));
  // The table's only entry is null, and a null entry defines no font.
  EXPECT_TRUE(extra->description->fonts.empty());
  const auto& boxes = extra->description->pages[0].content.textBoxes;
  // The list has three items, two of them null. Nulls are dropped without leaving an empty box, so
  // the index of a box may differ from its index in the JSON.
  ASSERT_EQ(boxes.size(), 1u);
  // Lengths may have a fraction, unlike font sizes, which must be integers.
  EXPECT_EQ(boxes[0].Dy, -200.5);
  EXPECT_EQ(boxes[0].Font->Size, 14);

  // Missing page numbers are empty slots.
  auto gaps = Parse(R"({"pages": {"3": {"content": {}}, "+1": {"content": {}}}})");
  ASSERT_FALSE(gaps->err) << gaps->err.message();
  // The count is the highest page number, not the number of pages described: 3 here, with only two
  // entries in the list.
  EXPECT_EQ(gaps->description->pageCount, 3);
  ASSERT_EQ(gaps->description->pages.size(), 2u);
  // Pages are sorted by number, although "3" comes first in the input, and "+1" is read as 1. An
  // index is not the page number less one: pages[1] is page 3.
  EXPECT_EQ(gaps->description->pages[0].number, 1);
  EXPECT_EQ(gaps->description->pages[1].number, 3);
  auto limit = Parse(R"({"pages": {"100000": {"content": {}}}})");
  ASSERT_FALSE(limit->err) << limit->err.message();
  // The highest page number allowed; 100001 is among the rejected cases.
  EXPECT_EQ(limit->description->pageCount, 100000);

  // Colours: case of hex digits does not matter; an empty value defines nothing.
  auto cols = Parse(Desc(R"("colors": {"Lo": "#ff8c00", "Up": "#FF8C00", "none": ""})",
                         R"("font": {"name": "$label", "col": "$DARKORANGE"})"));
  // This description defines no colour called darkorange, so the reference fails whatever its
  // case.
  EXPECT_EQ(cols->err.message(), "pagrino: invalid color constant");
  // The same colour table with a reference that exists in another case: "$lo" has to find "Lo".
  cols = Parse(Desc(R"("colors": {"Lo": "#ff8c00", "Up": "#FF8C00", "none": ""})",
                    R"("font": {"name": "$label", "col": "$lo"})"));
  ASSERT_FALSE(cols->err) << cols->err.message();
  // Colour names are stored in lower case, unlike font names, so lookups in this table must use
  // the lower-case form.
  EXPECT_EQ(cols->description->colors.at("lo"), cols->description->colors.at("up"));
  // The empty value is skipped without an error, and the name stays undefined.
  EXPECT_EQ(cols->description->colors.count("none"), 0u);
  // Hex 8c is 140, and 140 / 255 = 0.54902, written here as the nearest float because the
  // comparison is exact.
  EXPECT_EQ(cols->description->pages[0].content.textBoxes[0].Font->col,
            (SimpleColor{1.0f, 0.549019635f, 0.0f}));

  // Page paper and crop.
  auto pg = Parse(Desc(R"("crop": "10")", "", "", R"("paper": "A4L", "crop": "-5")"));
  ASSERT_FALSE(pg->err) << pg->err.message();
  // A4L is 842 by 595. The crop of -5 moves each side out by 5, to 847 and 600, and the media box
  // grows with it so that the crop box never reaches beyond it. The document's crop of 10 plays no
  // part.
  EXPECT_EQ(pg->description->pages[0].mediaBox, Rect(-5, -5, 847, 600));
  EXPECT_EQ(pg->description->pages[0].cropBox, Rect(-5, -5, 847, 600));
  auto pgPaper = Parse(Desc(R"("crop": "10")", "", "", R"("paper": "A5")"));
  ASSERT_FALSE(pgPaper->err) << pgPaper->err.message();
  // A page that names its own paper but no crop shows the whole sheet: the document's crop of 10
  // is not carried over, or the box would run from 10 to 410 by 585.
  EXPECT_EQ(pgPaper->description->pages[0].cropBox, Rect(0, 0, 420, 595));

  // A document timestamp layout of its own is kept.
  auto ts = Parse(Desc(R"("timestamp": "%H:%M")"));
  ASSERT_FALSE(ts->err);
  // The layout in the context is only a default, used when the document gives none.
  EXPECT_EQ(ts->description->timestampFormat, "%H:%M");
}

// Decoding never fails on bad characters: each piece that is not valid text becomes U+FFFD, whose
// UTF-8 bytes are EF BF BD, and the text around it is kept.
TEST(Description, TextDecoding) {
  const struct {
    std::string raw; // as written between the quotation marks
    std::string want;
  } cases[] = {
      {R"(a\nb)", "a\nb"},
      {R"(tab\there)", "tab\there"},
      {R"(\"q\" \\ \/)", "\"q\" \\ /"},
      {R"(\u00e9)", "\xC3\xA9"},
      {R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
      {R"(\ud800)", "\xEF\xBF\xBD"},
      {R"(\udc00x)", "\xEF\xBF\xBDx"},
      {R"(\ud800\ud800)", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {R"(\ude00\ud83d)", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {R"(\\ud800)", "\\ud800"},
      {R"(\u0000)", std::string(1, '\0')},
      {"\xFF"
       "ok\xC3",
       "\xEF\xBF\xBDok\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    // The text goes between the quotation marks as it is, so the escapes and invalid bytes reach
    // the reader untouched.
    auto p = Parse(CoverSheet(c.raw));
    ASSERT_FALSE(p->err) << c.raw << ": " << p->err.message();
    EXPECT_EQ(p->description->pages[0].content.textBoxes[0].Value, c.want) << c.raw;
  }
  // A lone surrogate escape in a key or outside the value is handled the same way.
  auto key = Parse(R"({"fonts": {"\udc00": {"name": "Courier", "size": 9}},
      "pages": {"1": {"content": {}}}})");
  ASSERT_FALSE(key->err) << key->err.message();
  // The font is filed under the replaced name, so two keys that differ only in their broken
  // characters would become the same name.
  EXPECT_EQ(key->description->fonts.count("\xEF\xBF\xBD"), 1u);
}

// A reader that used one stack frame for each open bracket would run out of stack at these depths.
TEST(Description, DeepNestingIsNoCrash) {
  // Built in two steps so that the brackets balance: the text is valid JSON, and only its depth is
  // unusual.
  std::string deep(200000, '[');
  deep += std::string(200000, ']');
  // The nested list belongs to an unknown key, so it must be skipped as a whole and the "pages"
  // member after it still be read.
  EXPECT_EQ(Message(R"({"x": )" + deep + R"(, "pages": {"1": {"content": {}}}})"), "");
  // The same list as the whole document passes the syntax check and is refused only for its type.
  EXPECT_EQ(Message(deep),
            "pagrino: json: cannot read the description: want an object, got a list");
  // Here no bracket is closed, so the syntax error is reported, not the wrong type: the text is
  // checked to its end before its outer type matters.
  EXPECT_EQ(Message(std::string(100000, '[')), "pagrino: invalid JSON encoding detected.");
}

} // namespace
} // namespace pagrino
