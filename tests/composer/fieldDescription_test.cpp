// Form fields read from descriptions: the checks of every key, the places and sizes the
// resolver gives fields, labels, radio buttons and groups, named fields and groups, and the
// fields made into widgets of their pages.
#include "describe.h"
#include "support/streams.h"

#include "composer/reader/fromJSON.h"
#include "composer/resolve/resolvedPage.h"
#include "fonts/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace pagrino {
namespace {

using wendmark::test::StringReader;

// One A4 page (no crop, no margin, origin upper left) whose content holds the given members;
// doc among the document's members, page among the page's.
std::string Form(const std::string& content, const std::string& doc = "",
                 const std::string& page = "") {
  return R"({"origin": "UpperLeft", )" + (doc.empty() ? "" : doc + ", ") + R"("pages": {"1": {)" +
         (page.empty() ? "" : page + ", ") + R"("content": {)" + content + "}}}}";
}

// The failure of composing the description into a document, "" when it composes.
std::string Failure(const std::string& json, const FontCatalogue* fonts = nullptr) {
  ComposeContext ctx{"%Y-%m-%d %H:%M", testing::FixedNow(), fonts};
  pdf::Document doc = pdf::Document::skeleton();
  StringReader rd(json);
  return FromJSON(doc, ctx, rd).error.message();
}

struct Resolved {
  std::unique_ptr<testing::Parsed> parsed;
  Result<ResolvedPage> page = Error::msg("not resolved");
};

// Page 1 resolved; a failure of its fields is the page's failure.
Resolved Resolve(const std::string& json) {
  Resolved r;
  r.parsed = testing::Parse(json);
  if (r.parsed->err) {
    r.page = r.parsed->err;
    return r;
  }
  PageResolver resolver(*r.parsed->description, testing::FixedNow(), nullptr);
  r.page = resolver.page(1);
  if (r.page.ok() && r.page->failure) {
    r.page = r.page->failure;
  }
  return r;
}

// The page's form, or a test failure.
ResolvedForm FormOf(const std::string& json) {
  Resolved r = Resolve(json);
  EXPECT_TRUE(r.page.ok()) << r.page.error().message();
  return r.page.ok() ? r.page->form : ResolvedForm{};
}

TEST(FieldChecks, RefusedWithMessage) {
  FontCatalogue installed;
  installed.addBuiltin("Roboto-Regular");
  const std::string roboto = R"("fonts": {"r": {"name": "Roboto-Regular", "size": 10}})";
  const struct {
    const char* what;
    std::string json;
    std::string want;
  } cases[] = {
      {"duplicate ids on one page",
       Form(R"("textfield": [{"id": "a"}], "checkbox": [{"id": "a"}])"),
       "pagrino: page 1, checkbox a: duplicate form field id a, first given on page 1"},
      {"duplicate ids across pages",
       R"({"pages": {"2": {"content": {"textfield": [{"id": "nhs"}]}},
                     "1": {"content": {"fieldgroup": [{"listbox": [{"id": "nhs"}]}]}}}})",
       "pagrino: page 2, textfield nhs: duplicate form field id nhs, first given on page 1"},
      {"a radio value not among its buttons",
       Form(R"("radiobuttongroup": [{"id": "r", "buttons": ["Yes", "No"], "value": "yes"}])"),
       "pagrino: page 1, radiobuttongroup r: radio value yes is not among its buttons"},
      {"a list value not among its options",
       Form(R"("listbox": [{"id": "l", "options": ["CT", "MRI"], "value": ["CT", "PET"],
                            "multi": true}])"),
       "pagrino: page 1, listbox l: value PET is not among its options"},
      {"a combo value not among its options",
       Form(R"("combobox": [{"id": "c", "options": ["Leeds"], "value": "York"}])"),
       "pagrino: page 1, combobox c: value York is not among its options"},
      {"an installed font in a field",
       Form(R"("textfield": [{"id": "t", "font": {"name": "Roboto-Regular", "size": 10}}])"),
       "pagrino: page 1, textfield t: font Roboto-Regular is not a standard font; form fields "
       "take the 14 standard fonts only"},
      {"an installed font through a named font",
       Form(R"("checkbox": [{"id": "t", "font": {"name": "$r"}}])", roboto),
       "pagrino: page 1, checkbox t: font Roboto-Regular is not a standard font; form fields "
       "take the 14 standard fonts only"},
      {"a date default the document's layout cannot read",
       Form(R"("datefield": [{"id": "dob", "value": "1980-03-21"}])",
            R"("dateFormat": "%d/%m/%Y")"),
       "pagrino: page 1, datefield dob: default 1980-03-21 does not match the date format "
       "%d/%m/%Y"},
      {"a date default on no day", Form(R"("datefield": [{"id": "dob", "value": "2023-02-29"}])"),
       "pagrino: page 1, datefield dob: default 2023-02-29 does not match the date format "
       "%Y-%m-%d"},
      {"a date layout viewers cannot take",
       Form(R"("datefield": [{"id": "d"}])", R"("dateFormat": "%d/%m/%Y %H:%M")"),
       "pagrino: page 1, datefield d: date format %d/%m/%Y %H:%M cannot be declared to viewers: "
       "%H is not a field of a date"},
      {"a field without id", Form(R"("textfield": [{"pos": [1, 1]}, {"id": "b"}])"),
       "pagrino: page 1, textfield 1: a form field needs an \"id\""},
      {"a group's field without id", Form(R"("fieldgroup": [{}, {"checkbox": [{}]}])"),
       "pagrino: page 1, fieldgroup 2, checkbox 1: a form field needs an \"id\""},
      {"an id with a period", Form(R"("textfield": [{"id": "gp.name"}])"),
       "pagrino: page 1, textfield gp.name: form field id gp.name holds a period, which viewers "
       "read as a parent field's name before it"},
      {"a reference of $ alone", Form(R"("combobox": [{"id": "c", "name": "$"}])"),
       "pagrino: page 1, combobox c: invalid combobox reference $"},
      {"an unknown named field", Form(R"("textfield": [{"id": "t", "name": "$wide"}])"),
       "pagrino: page 1, textfield t: unknown named textfield wide"},
      {"a named field of another kind",
       Form(R"("textfield": [{"id": "t", "name": "$wide"}])",
            R"("fieldgroups": {"g": {"combobox": [{"name": "wide"}]}})"),
       "pagrino: page 1, textfield t: unknown named textfield wide"},
      {"a named field completing into a wrong value",
       Form(
           R"("radiobuttongroup": [{"id": "r", "name": "$yn", "value": "Maybe"}])",
           R"("fieldgroups": {"g": {"radiobuttongroup": [{"name": "yn", "buttons": ["Y", "N"]}]}})"),
       "pagrino: page 1, radiobuttongroup r: radio value Maybe is not among its buttons"},
      {"an unknown named group", Form(R"("fieldgroup": [{"name": "$patient"}])"),
       "pagrino: page 1, fieldgroup 1: unknown named fieldgroup patient"},
      {"a negative width", Form(R"("textfield": [{"id": "t", "width": -5}])"),
       "pagrino: page 1, textfield t: \"width\" -5 must not be negative"},
      {"a negative maxLen", Form(R"("textfield": [{"id": "t", "maxLen": -1}])"),
       "pagrino: page 1, textfield t: \"maxLen\" -1 must not be negative"},
      {"a value past maxLen", Form(R"("textfield": [{"id": "t", "maxLen": 3, "value": "Łódź"}])"),
       "pagrino: page 1, textfield t: value longer than maxLen 3"},
      {"a negative label gap", Form(R"("checkbox": [{"id": "t", "label": {"gap": -2}}])"),
       "pagrino: page 1, checkbox t: \"gap\" -2 must not be negative"},
      {"a label pos above", Form(R"("checkbox": [{"id": "t", "label": {"pos": "above"}}])"),
       "pagrino: page 1, checkbox t: unknown label pos (left, right, top, bottom): above"},
      {"a label align middle", Form(R"("checkbox": [{"id": "t", "label": {"align": "middle"}}])"),
       "pagrino: page 1, checkbox t: unknown textfield alignment (left, center, right, justify): "
       "middle"},
      {"a label in an unknown font",
       Form(R"("checkbox": [{"id": "t", "label": {"value": "x", "font": {"name": "$no"}}}])"),
       "pagrino: page 1, checkbox t: unknown font name no"},
      {"an orient diagonal",
       Form(R"("radiobuttongroup": [{"id": "r", "buttons": ["A"], "orient": "diagonal"}])"),
       "pagrino: page 1, radiobuttongroup r: unknown orient (hor, vert): diagonal"},
      {"a radio group without buttons", Form(R"("radiobuttongroup": [{"id": "r"}])"),
       "pagrino: page 1, radiobuttongroup r: radio group without buttons"},
      {"a button called Off",
       Form(R"("radiobuttongroup": [{"id": "r", "buttons": ["On", "Off"]}])"),
       "pagrino: page 1, radiobuttongroup r: radio button label Off names the state of no button "
       "chosen"},
      {"a button twice", Form(R"("radiobuttongroup": [{"id": "r", "buttons": ["A", "A"]}])"),
       "pagrino: page 1, radiobuttongroup r: radio button label A given twice"},
      {"several values of a single list",
       Form(R"("listbox": [{"id": "l", "options": ["A", "B"], "value": ["A", "B"]}])"),
       "pagrino: page 1, listbox l: several values for a list box that is not multi"},
      {"a list value of a number", Form(R"("listbox": [{"id": "l", "value": 3}])"),
       "pagrino: json: cannot read \"value\": want a string or a list, got a number"},
      {"a check box value of a string", Form(R"("checkbox": [{"id": "c", "value": "yes"}])"),
       "pagrino: json: cannot read \"value\": want a boolean, got a string"},
      {"options of a string", Form(R"("combobox": [{"id": "c", "options": "A, B"}])"),
       "pagrino: json: cannot read \"options\": want a list, got a string"},
      {"a field border negative", Form(R"("textfield": [{"id": "t", "border": {"width": -1}}])"),
       "pagrino: page 1, textfield t: border width -1 must not be negative"},
      {"pos and anchor", Form(R"("checkbox": [{"id": "c", "pos": [1, 2], "anchor": "c"}])"),
       "pagrino: page 1, checkbox c: Please supply \"pos\" or \"anchor\""},
      {"a group's colour unknown", Form(R"("fieldgroup": [{"bgCol": "purple"}])"),
       "pagrino: page 1, fieldgroup 1: invalid color constant"},
      {"a named group's field checked",
       Form("", R"("fieldgroups": {"pool": {"textfield": [{"name": "w", "width": -1}]}})"),
       "pagrino: fieldgroups \"pool\", textfield w: \"width\" -1 must not be negative"},
      {"a group title's placeholders past the limit",
       Form(R"("fieldgroup": [{"title": "%t", "font": {"name": "Helvetica", "size": 9}}])",
            R"("timestamp": ")" + std::string(1100, 'x') + "\""),
       "pagrino: page 1, fieldgroup 1: the timestamp layout for %t is 1100 bytes long; it may "
       "have at most 1024"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Failure(c.json, &installed), c.want) << c.what;
  }
  // The checks leave what is right alone: a label and a title may be drawn in an installed font,
  // a hidden field is checked all the same, a named field needs no id.
  EXPECT_EQ(Failure(Form(R"("fieldgroup": [{"title": "T", "font": {"name": "$r"},
                              "checkbox": [{"id": "c", "label": {"value": "Ŵ", "font": {"name": "$r"}}}]}])",
                         roboto),
                    &installed),
            "");
  EXPECT_EQ(Failure(Form(R"("checkbox": [{"id": "c"}, {"id": "c", "hide": true}])")),
            "pagrino: page 1, checkbox c: duplicate form field id c, first given on page 1");
}

// A field in the description's date layout, else config.yml's, passes; without either, a date
// field cannot be declared.
TEST(FieldChecks, DateLayouts) {
  const std::string dob = Form(R"("datefield": [{"id": "dob", "value": "21.03.1980"}])");
  for (const char* layout : {"%d.%m.%Y", ""}) {
    ComposeContext ctx{"%Y-%m-%d %H:%M", testing::FixedNow()};
    ctx.dateFormat = "%d.%m.%Y";
    const std::string json = *layout
                                 ? Form(R"("datefield": [{"id": "dob", "value": "21.03.1980"}])",
                                        std::string(R"("dateFormat": ")") + layout + "\"")
                                 : dob;
    pdf::Document doc = pdf::Document::skeleton();
    StringReader rd(json);
    EXPECT_FALSE(FromJSON(doc, ctx, rd).error) << layout;
  }
  ComposeContext none{"%Y-%m-%d %H:%M", testing::FixedNow()};
  none.dateFormat.clear();
  pdf::Document doc = pdf::Document::skeleton();
  StringReader rd(dob);
  EXPECT_EQ(FromJSON(doc, none, rd).error.message(),
            "pagrino: page 1, datefield dob: a date field needs a date format: give the "
            "description a \"dateFormat\" (or config.yml its dateFormat)");
}

// Sizes a field leaves out: text, combo and list boxes 150 wide, their height from the font,
// its border and the text's inset of 2; a date field as wide as its widest date; check boxes
// and radio buttons a square of the font's size.
TEST(FieldPlaces, DefaultSizesAndPositions) {
  const ResolvedForm form = FormOf(Form(R"(
      "textfield": [{"id": "t", "pos": [100, 50]},
                    {"id": "m", "pos": [100, 100], "multiline": true},
                    {"id": "b", "pos": [100, 200], "border": {"width": 3}},
                    {"id": "f", "pos": [100, 250], "font": {"name": "Courier", "size": 20}},
                    {"id": "n", "pos": [100, 300], "border": {"width": 0}}],
      "datefield": [{"id": "d", "pos": [300, 50]}],
      "checkbox": [{"id": "c", "pos": [300, 100]}, {"id": "h", "pos": [300, 150], "height": 20}],
      "listbox": [{"id": "l", "pos": [300, 200], "options": ["A", "B", "C"]}],
      "combobox": [{"id": "o", "anchor": "br", "dx": -10, "dy": -5}])",
                                        R"("dateFormat": "%d/%m/%Y")"));
  std::map<std::string, Rectangle> rect;
  for (const FormField& f : form.fields) {
    rect[f.ID] = f.Rect;
  }
  // Helvetica 12 lines are 13.872 high: 13.872 + 2 x (1 + 2), rounded up.
  EXPECT_EQ(rect["t"], Rect(100, 772, 250, 792));
  EXPECT_EQ(rect["m"], Rect(100, 694, 250, 742)); // three lines: 47.616
  EXPECT_EQ(rect["b"], Rect(100, 618, 250, 642)); // a border of 3: 23.872
  EXPECT_EQ(rect["f"], Rect(100, 564, 250, 592)); // Courier 20: 21.1 + 6
  EXPECT_EQ(rect["n"], Rect(100, 524, 250, 542)); // no border: 17.872
  // "dd/mm/yyyy": eight digits of 556 and two slashes of 278 at 12 points, and the insets.
  EXPECT_EQ(rect["d"], Rect(300, 772, 367, 792));
  EXPECT_EQ(rect["c"], Rect(300, 730, 312, 742));
  EXPECT_EQ(rect["h"], Rect(300, 672, 320, 692));
  EXPECT_EQ(rect["l"], Rect(300, 598, 450, 642)); // three rows and the border: 43.616
  // Anchored at the bottom right corner, moved by dx and dy in the origin's directions.
  EXPECT_EQ(rect["o"], Rect(435, 5, 585, 25));
  const FormField* none = nullptr;
  for (const FormField& f : form.fields) {
    if (f.ID == "n") {
      none = &f;
    }
  }
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->BorderWidth, 0);
  EXPECT_FALSE(none->BorderCol);
}

// The label beside its field: left (ending the gap before it, or a column of its width),
// right, above or below, and centred across the field's height.
TEST(FieldPlaces, Labels) {
  const ResolvedForm form = FormOf(Form(R"("textfield": [
      {"id": "l", "pos": [100, 50], "label": {"value": "Left"}},
      {"id": "w", "pos": [100, 100], "label": {"value": "Column", "width": 60, "align": "r"}},
      {"id": "r", "pos": [100, 150], "label": {"value": "Right", "pos": "right", "gap": 10}},
      {"id": "t", "pos": [100, 200], "label": {"value": "Top", "pos": "top", "align": "c"}},
      {"id": "b", "pos": [100, 250], "label": {"value": "%p of %P", "pos": "bottom",
                                              "font": {"size": 9, "col": "red"}}}],
      "checkbox": [{"id": "c", "pos": [100, 300], "font": {"name": "Times-Roman", "size": 14},
                    "label": {"value": "Times", "font": {"name": "Courier", "size": 8}}}])"));
  ASSERT_EQ(form.labels.size(), 6u);
  struct Want {
    std::string text;
    Point at;
    double width;
    HAlignment h;
    VAlignment v;
  };
  const Want want[] = {
      {"Left", {96, 782}, 0, HAlignment::AlignRight, VAlignment::AlignMiddle},
      {"Column", {36, 732}, 60, HAlignment::AlignRight, VAlignment::AlignMiddle},
      {"Right", {260, 682}, 0, HAlignment::AlignLeft, VAlignment::AlignMiddle},
      {"Top", {175, 646}, 0, HAlignment::AlignCenter, VAlignment::AlignBottom},
      {"1 of 1", {100, 568}, 0, HAlignment::AlignLeft, VAlignment::AlignTop},
  };
  for (size_t i = 0; i < 5; ++i) {
    const ResolvedTextBox& tb = form.labels[i];
    EXPECT_EQ(tb.Text, want[i].text);
    EXPECT_FALSE(tb.anchored);
    EXPECT_EQ(tb.area, Rect(0, 0, 595, 842)) << tb.Text;
    EXPECT_EQ(tb.position, want[i].at) << tb.Text;
    EXPECT_EQ(tb.Width, want[i].width) << tb.Text;
    EXPECT_EQ(tb.HAlign, want[i].h) << tb.Text;
    EXPECT_EQ(tb.VAlign, want[i].v) << tb.Text;
    EXPECT_EQ(tb.Place, "page 1, textfield " + form.fields[i].ID + ", label");
  }
  // A label's font completes from the field's: what the label's font leaves unset comes from
  // the field's, whose own default is Helvetica 12 in black.
  const auto font = [&](size_t i) {
    const ResolvedFont& f = form.labels[i].Font;
    return f.Name + " " + std::to_string(f.Size) + (f.Color == Black ? "" : " coloured");
  };
  EXPECT_EQ(font(0), "Helvetica 12");
  EXPECT_EQ(font(4), "Helvetica 9 coloured");
  EXPECT_EQ(font(5), "Courier 8");
}

// A radio group's buttons, each a square with its caption a third of the font size after it,
// in a row a font size apart, or in a column half a font size apart.
TEST(FieldPlaces, RadioButtons) {
  const ResolvedForm form = FormOf(Form(R"("radiobuttongroup": [
      {"id": "h", "pos": [100, 50], "buttons": ["A", "B"], "value": "B"},
      {"id": "v", "pos": [300, 50], "buttons": ["A", "B"], "orient": "vert", "width": 10}])"));
  ASSERT_EQ(form.fields.size(), 2u);
  const FormField& h = form.fields[0];
  ASSERT_EQ(h.Buttons.size(), 2u);
  // "A" is 667 units: 8.004 points. The row is a line high, 13.872, its middle 785.064.
  EXPECT_EQ(h.Buttons[0].Label, "A");
  EXPECT_EQ(h.Buttons[0].Rect, Rect(100, 779.064, 112, 791.064));
  EXPECT_EQ(h.Buttons[1].Rect, Rect(136.004, 779.064, 148.004, 791.064));
  EXPECT_EQ(h.Value, "B");
  const FormField& v = form.fields[1];
  ASSERT_EQ(v.Buttons.size(), 2u);
  EXPECT_EQ(v.Buttons[0].Rect, Rect(300, 780.064, 310, 790.064));
  EXPECT_EQ(v.Buttons[1].Rect, Rect(300, 760.192, 310, 770.192));
  // The captions, then nothing else: the groups have no labels.
  ASSERT_EQ(form.labels.size(), 4u);
  EXPECT_EQ(form.labels[1].Text, "B");
  EXPECT_EQ(form.labels[1].position, (Point{152.004, 785.064}));
  EXPECT_EQ(form.labels[3].position, (Point{314, 765.192}));
  EXPECT_EQ(form.labels[3].Place, "page 1, radiobuttongroup v, button 2");
}

// A group's frame takes what its fields need (here one text field at its origin) with the
// border of 1, the padding of 6 and the title's line; its fields stand inside all three.
TEST(FieldPlaces, GroupsAndTheirFrames) {
  const ResolvedForm form = FormOf(Form(R"("fieldgroup": [
      {"pos": [50, 100], "title": "Patient", "bgCol": "#EEEEEE",
       "textfield": [{"id": "name", "pos": [0, 0]}],
       "checkbox": [{"id": "c", "anchor": "br"}]},
      {"pos": [300, 100], "width": 200, "height": 100, "border": {"width": 0},
       "padding": {"width": 0}, "textfield": [{"id": "x", "anchor": "c"}]}])"));
  ASSERT_EQ(form.frames.size(), 2u);
  EXPECT_EQ(form.frames[0].rect, Rect(50, 694.128, 214, 742));
  EXPECT_EQ(form.frames[0].bgCol, (SimpleColor{0xEE / 255.0f, 0xEE / 255.0f, 0xEE / 255.0f}));
  ASSERT_TRUE(form.frames[0].border);
  EXPECT_EQ(form.frames[0].border->Width, 1);
  EXPECT_EQ(form.frames[1].rect, Rect(300, 642, 500, 742));
  EXPECT_FALSE(form.frames[1].border);
  ASSERT_EQ(form.fields.size(), 3u);
  EXPECT_EQ(form.fields[0].ID, "name");
  EXPECT_EQ(form.fields[0].Rect, Rect(57, 701.128, 207, 721.128));
  // An anchored field is placed in the box the others made.
  EXPECT_EQ(form.fields[1].ID, "c");
  EXPECT_EQ(form.fields[1].Rect, Rect(195, 701.128, 207, 713.128));
  EXPECT_EQ(form.fields[2].Rect, Rect(325, 682, 475, 702));
  ASSERT_EQ(form.labels.size(), 1u);
  EXPECT_EQ(form.labels[0].Text, "Patient");
  EXPECT_TRUE(form.labels[0].anchored);
  EXPECT_EQ(form.labels[0].area, Rect(57, 701.128, 207, 735));
}

// The form's order is the page's reading order, a group's fields kept together where the
// group stands; hidden fields and groups are left out.
TEST(FieldPlaces, ReadingOrder) {
  const ResolvedForm form = FormOf(Form(R"(
      "checkbox": [{"id": "last", "pos": [0, 700]}, {"id": "right", "pos": [300, 10]},
                   {"id": "hidden", "pos": [0, 0], "hide": true}],
      "textfield": [{"id": "left", "pos": [0, 10]}, {"id": "below", "pos": [0, 400]}],
      "fieldgroup": [{"pos": [0, 100], "textfield": [{"id": "g2", "pos": [0, 50]},
                                                     {"id": "g1", "pos": [0, 0]}]},
                     {"pos": [0, 600], "hide": true, "textfield": [{"id": "gone"}]}])"));
  std::vector<std::string> ids;
  for (const FormField& f : form.fields) {
    ids.push_back(f.ID);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"left", "right", "g1", "g2", "below", "last"}));
  EXPECT_EQ(form.frames.size(), 1u);
}

// A "$" name completes what a field leaves unset from the named field of its kind, the
// content's pools first, then the page's and the document's; a flag given false stays false.
// A group's name completes its frame, never its fields.
TEST(FieldPlaces, NamedFieldsAndGroups) {
  const ResolvedForm form =
      FormOf(Form(R"("textfield": [{"id": "a", "name": "$wide", "pos": [0, 0], "locked": false},
                            {"id": "b", "name": "$narrow", "pos": [0, 100]}],
              "fieldgroup": [{"name": "$frame", "pos": [0, 200], "textfield": [{"id": "c"}]}])",
                  R"("fieldgroups": {
                "pool": {"textfield": [{"name": "wide", "width": 300, "locked": true,
                                        "required": true, "font": {"name": "Courier", "size": 9},
                                        "tooltip": "Wide", "label": {"value": "Wide"}},
                                       {"name": "narrow", "width": 40}]},
                "frame": {"title": "Frame", "border": {"width": 2, "col": "red"},
                          "textfield": [{"id": "never"}]}})",
                  R"("fieldgroups": {"page": {"textfield": [{"name": "narrow", "width": 50}]}})"));
  ASSERT_EQ(form.fields.size(), 3u);
  const FormField& a = form.fields[0];
  EXPECT_EQ(a.ID, "a");
  EXPECT_EQ(a.Rect.Width(), 300);
  EXPECT_FALSE(a.Locked);
  EXPECT_TRUE(a.Required);
  EXPECT_EQ(a.FontName, "Courier");
  EXPECT_EQ(a.FontSize, 9);
  EXPECT_EQ(a.Tooltip, "Wide");
  EXPECT_EQ(form.fields[1].Rect.Width(), 50); // the page's named field hides the document's
  EXPECT_EQ(form.fields[2].ID, "c");
  ASSERT_EQ(form.frames.size(), 1u);
  ASSERT_TRUE(form.frames[0].border);
  EXPECT_EQ(form.frames[0].border->Width, 2);
  EXPECT_EQ(form.frames[0].border->Color, (SimpleColor{1, 0, 0}));
  std::vector<std::string> texts;
  for (const ResolvedTextBox& tb : form.labels) {
    texts.push_back(tb.Text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Wide", "Frame"}));
}

// Fields in a region's parts are placed in their part's box, become widgets of the page in
// reading order (left part before right), take named groups from the part out to the
// document, and share the document's one set of ids.
TEST(FieldPlaces, InsideRegionParts) {
  const std::string regions = R"("regions": {"orient": "vert", "divider": {"at": 0.5},
      "left": {"textfield": [{"id": "l", "pos": [10, 10], "name": "$wide"}]},
      "right": {"fieldgroups": {"pool": {"textfield": [{"name": "wide", "width": 33}]}},
                "checkbox": [{"id": "r", "pos": [10, 10]}],
                "textfield": [{"id": "r2", "pos": [0, 50], "name": "$wide"}]}})";
  Resolved r = Resolve(Form(regions, R"("fieldgroups": {"doc": {"textfield": [
      {"name": "wide", "width": 77}]}})"));
  ASSERT_TRUE(r.page.ok()) << r.page.error().message();
  const std::vector<FormField>& fields = r.page->form.fields;
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0].ID, "l");
  EXPECT_EQ(fields[0].Rect.Width(), 77); // the document's named field
  const double half = r.page->box.LL.X + r.page->box.Width() / 2;
  EXPECT_LT(fields[0].Rect.UR.X, half);
  EXPECT_EQ(fields[1].ID, "r");
  EXPECT_GE(fields[1].Rect.LL.X, half + 10 - 1e-9); // placed from the right part's corner
  EXPECT_EQ(fields[2].ID, "r2");
  EXPECT_EQ(fields[2].Rect.Width(), 33); // the part's own named field hides the document's
  ASSERT_EQ(r.page->parts.size(), 2u);
  EXPECT_TRUE(r.page->parts[0].form.fields.empty()); // handed to the page

  EXPECT_EQ(Failure(Form(R"("regions": {"orient": "hor",
      "top": {"textfield": [{"id": "same"}]}, "bottom": {"checkbox": [{"id": "same"}]}})")),
            "pagrino: page 1, checkbox same: duplicate form field id same, first given on page 1");
  EXPECT_EQ(Failure(Form(R"("regions": {"orient": "vert",
      "right": {"radiobuttongroup": [{"id": "g", "buttons": ["A"], "value": "B"}]}})"))
                .rfind("pagrino: page 1, region right, radiobuttongroup g: ", 0),
            0u);
}

// The fields become the form of the document: each widget on its own page's annotations,
// fonts shared with the pages' text.
TEST(FieldPlaces, WidgetsOnTheirPages) {
  ComposeContext ctx{"%Y-%m-%d %H:%M", testing::FixedNow()};
  pdf::Document doc = pdf::Document::skeleton();
  StringReader rd(R"({"pages": {
      "1": {"content": {"text": [{"value": "x", "font": {"name": "Helvetica", "size": 9}}],
                        "textfield": [{"id": "one"}]}},
      "3": {"content": {"checkbox": [{"id": "three", "value": true}],
                        "listbox": [{"id": "list", "options": ["A"], "value": "A"}]}}}})");
  Composed c = FromJSON(doc, ctx, rd);
  ASSERT_FALSE(c.error) << c.error.message();
  const pdf::Array& kids =
      *doc.find(doc.pageTreeRoot())->get<pdf::Dict>()->find("Kids")->get<pdf::Array>();
  ASSERT_EQ(kids.size(), 3u);
  const pdf::Dict& form =
      *doc.find(doc.catalog())->get<pdf::Dict>()->find("AcroForm")->get<pdf::Dict>();
  const pdf::Array& fields = *form.find("Fields")->get<pdf::Array>();
  ASSERT_EQ(fields.size(), 3u);
  const size_t onPage[] = {0, 2, 2};
  for (size_t i = 0; i < 3; ++i) {
    const pdf::Dict& f = *doc.resolve(fields[i])->get<pdf::Dict>();
    EXPECT_EQ(*f.find("P"), kids[onPage[i]]);
    const pdf::Dict& page = *doc.resolve(kids[onPage[i]])->get<pdf::Dict>();
    const pdf::Array& annots = *page.find("Annots")->get<pdf::Array>();
    EXPECT_NE(std::find(annots.begin(), annots.end(), fields[i]), annots.end());
  }
  EXPECT_EQ(doc.resolve(kids[1])->get<pdf::Dict>()->find("Annots"), nullptr);
  // One Helvetica object, for the page's text and the form alike.
  int helvetica = 0;
  for (size_t i = 1; i < doc.objects().size(); ++i) {
    const pdf::Dict* d = doc.objects()[i] ? doc.objects()[i]->get<pdf::Dict>() : nullptr;
    const pdf::Object* base = d ? d->find("BaseFont") : nullptr;
    helvetica += base != nullptr && *base == pdf::Object(pdf::Name{"Helvetica"});
  }
  EXPECT_EQ(helvetica, 1);
}

} // namespace
} // namespace pagrino
