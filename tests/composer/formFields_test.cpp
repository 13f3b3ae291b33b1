/*
 * Tests how form fields are put into a PDF document, by comparing the exact text of the objects
 * that result. Most tests start from a one-page document, describe fields as FormField values,
 * pass them to AddFormFields and read the outcome back through written, inflated and catalogForm.
 * Object numbers are handed out in the order objects are added, so the expected strings depend on
 * the order of calls and on what was added before. Two further tests run tables of inputs through
 * the text encoding and date layout helpers, which need no document.
 */
#include "composer/forms/formFields.h"

#include "composer/pageFonts/fontResources.h"
#include "pdf/flate.h"
#include "pdf/serialize.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pagrino {
namespace {

// A new document with one empty page, object 3.
pdf::Document onePage() {
  // The skeleton takes object numbers 1 and 2, the latter being the page tree node that the new
  // page names as its Parent.
  pdf::Document doc = pdf::Document::skeleton();
  const pdf::Ref page = doc.add(pdf::Dict{{"Type", pdf::Name{"Page"}}, {"Parent", pdf::Ref{2, 0}}});
  // field() and the expected strings have 3 0 R written into them, so another number here would
  // upset the tests that use this document.
  EXPECT_EQ(page, (pdf::Ref{3, 0}));
  return doc;
}

// Fills in just what the tests share: a box 100 by 20 points on page object 3. What is left at its
// default shows in the expected output, such as a black border 1 point wide and Helvetica at 12.
FormField field(FieldKind kind, std::string id) {
  FormField f;
  f.Kind = kind;
  f.ID = std::move(id);
  f.Page = pdf::Ref{3, 0};
  f.Rect = Rect(100, 700, 200, 720);
  return f;
}

// Gives an object as the serializer writes it; for a stream that is the dictionary alone, and
// inflated() reads the data. Keys come out in byte order, not in the order they were set, so FT
// stands before Ff and whole dictionaries can be compared as strings. An absent object gives a
// marker text, so the comparison fails with a readable message instead of a null dereference.
std::string written(const pdf::Document& doc, int nr) {
  const pdf::Object* o = doc.find(pdf::Ref{nr, 0});
  if (o == nullptr) {
    return "(none)";
  }
  std::string out;
  if (const pdf::Stream* s = o->get<pdf::Stream>()) {
    EXPECT_TRUE(pdf::AppendStreamDict(out, s->dict, s->data.size()));
  } else {
    EXPECT_TRUE(pdf::AppendObject(out, *o));
  }
  return out;
}

// Returns the drawing operators of an appearance stream. An absent object, an object that is no
// stream and data that won't inflate give marker texts, which keeps them apart from an appearance
// that is validly empty.
std::string inflated(const pdf::Document& doc, int nr) {
  const pdf::Object* o = doc.find(pdf::Ref{nr, 0});
  const pdf::Stream* s = o ? o->get<pdf::Stream>() : nullptr;
  if (s == nullptr) {
    return "(no stream)";
  }
  Result<std::string> data = pdf::Inflate(s->data);
  return data.ok() ? *data : "(bad stream)";
}

// An empty result means the catalog has no AcroForm entry. The catalog must exist and be a
// dictionary, as both are dereferenced unchecked.
std::string catalogForm(const pdf::Document& doc) {
  const pdf::Object* form = doc.find(doc.catalog())->get<pdf::Dict>()->find("AcroForm");
  std::string out;
  if (form != nullptr) {
    EXPECT_TRUE(pdf::AppendObject(out, *form));
  }
  return out;
}

TEST(FormFields, TextFieldObjects) {
  pdf::Document doc = onePage();
  FormField f = field(FieldKind::Text, "name");
  f.Value = "Jo (Smith)";
  f.Tooltip = "Full name";
  f.Required = true;
  f.MaxLen = 20;
  // Right alignment fixes the text's x: width 100, less border 1, padding 2 and text 54.672,
  // leaves 42.328, the 42.33 in the Tm operator below.
  f.Align = HAlignment::AlignRight;
  f.BgCol = SimpleColor{1, 1, 0.55f};
  // An Error that tests true is a failure. ASSERT rather than EXPECT ends the test there, since
  // the lines below dereference objects that a failed call would not have added.
  ASSERT_FALSE(AddFormFields(doc, {f}, FontMap{}));
  // 4 the Helvetica font, 5 the appearance, 6 the field with its widget.
  EXPECT_EQ(written(doc, 4),
            "<</BaseFont/Helvetica/Encoding/WinAnsiEncoding/Subtype/Type1/Type/Font>>");
  // The length is read from the stream itself, because the compressed size depends on the deflate
  // implementation; what gets drawn is compared after inflating.
  EXPECT_EQ(written(doc, 5),
            "<</BBox[0.000000000000 0.000000000000 100.000000000000 20.000000000000]"
            "/Filter/FlateDecode/Length " +
                std::to_string(doc.find(pdf::Ref{5, 0})->get<pdf::Stream>()->data.size()) +
                "/Resources<</Font<</Helv 4 0 R>>>>/Subtype/Form/Type/XObject>>");
  // Ff 2 is the Required bit, Q 2 is right alignment and F 4 lets the widget print. DV repeats V,
  // so that resetting the form brings the initial value back.
  EXPECT_EQ(written(doc, 6),
            "<</AP<</N 5 0 R>>/BS<</S/S/W 1.000000000000>>/DA(/Helv 12 Tf 0.00 0.00 0.00 rg)"
            "/DV(Jo \\(Smith\\))/F 4/FT/Tx/Ff 2"
            "/MK<</BC[0.000000000000 0.000000000000 0.000000000000]"
            "/BG[1.000000000000 1.000000000000 0.550000000000]>>"
            "/MaxLen 20/P 3 0 R/Q 2"
            "/Rect[100.000000000000 700.000000000000 200.000000000000 720.000000000000]"
            "/Subtype/Widget/T(name)/TU(Full name)/Type/Annot/V(Jo \\(Smith\\))>>");
  // Background, border, then the text right-aligned inside border and padding, centred
  // vertically by the font box, clipped to the inside of the border. "Jo (Smith)" measures
  // 500+556+278+333+667+833+222+278+556+333 = 4556 units, 54.672 points at 12;
  // the font box, -225 to 931, is centred on the middle: baseline 10 - 706 / 2000 * 12.
  EXPECT_EQ(inflated(doc, 5),
            "q 1.00 1.00 0.55 rg 0.00 0.00 100.00 20.00 re f Q "
            "q 1.00 w 0.00 0.00 0.00 RG 0.50 0.50 99.00 19.00 re S Q "
            "/Tx BMC q 1.00 1.00 98.00 18.00 re W n BT /Helv 12.00 Tf 0.00 0.00 0.00 rg "
            "1 0 0 1 42.33 5.76 Tm (Jo \\(Smith\\)) Tj ET Q EMC ");
  EXPECT_EQ(written(doc, 3), "<</Annots[6 0 R]/Parent 2 0 R/Type/Page>>");
  // A size of 0 in a default appearance leaves the size to the viewer; the field's own DA above
  // still says 12.
  EXPECT_EQ(catalogForm(doc), "<</DA(/Helv 0 Tf 0 g)/DR<</Font<</Helv 4 0 R>>>>/Fields[6 0 R]>>");
}

TEST(FormFields, ButtonObjects) {
  pdf::Document doc = onePage();
  FormField box = field(FieldKind::CheckBox, "consent");
  // A square of 20 with a border of 1 leaves 18 inside, and 0.8 of that is 14.4. The mark is then
  // 0.846 * 14.4 = 12.18 wide, so it starts at (20 - 12.18) / 2 = 3.91.
  box.Rect = Rect(100, 700, 120, 720);
  box.Checked = true;
  box.BorderCol = SimpleColor{0, 0, 1};
  FormField radio = field(FieldKind::RadioGroup, "contact");
  // The space in the second label tests escaping: button labels become PDF names for the
  // appearance states, where a space is written #20.
  radio.Buttons = {{"Phone", Rect(100, 650, 110, 660)}, {"E mail", Rect(120, 650, 130, 660)}};
  radio.Value = "E mail";
  radio.Locked = true;
  radio.BorderCol.reset();
  ASSERT_FALSE(AddFormFields(doc, {box, radio}, FontMap{}));
  // 4 ZapfDingbats, 5 and 6 the check box's on and off faces, 7 the check box; 8 the radio
  // group, then for each button its two faces and its widget.
  EXPECT_EQ(written(doc, 7),
            "<</AP<</N<</Off 6 0 R/Yes 5 0 R>>>>/AS/Yes/BS<</S/S/W 1.000000000000>>"
            "/DA(/ZaDb 0 Tf 0.00 0.00 0.00 rg)/DV/Yes/F 4/FT/Btn"
            "/MK<</BC[0.000000000000 0.000000000000 1.000000000000]/CA(4)>>/P 3 0 R"
            "/Rect[100.000000000000 700.000000000000 120.000000000000 720.000000000000]"
            "/Subtype/Widget/T(consent)/Type/Annot/V/Yes>>");
  // The check: ZapfDingbats a20 (846 units) at 0.8 of the inside, 14.4 points, centred.
  EXPECT_EQ(inflated(doc, 5), "q 1.00 w 0.00 0.00 1.00 RG 0.50 0.50 19.00 19.00 re S Q "
                              "q BT /ZaDb 14.40 Tf 0.00 0.00 0.00 rg 3.91 4.96 Td (4) Tj ET Q ");
  // The off face keeps the border and drops the mark. A stroke straddles its path, so the
  // rectangle is inset by half the border width, 0.50, to keep the line within the box.
  EXPECT_EQ(inflated(doc, 6), "q 1.00 w 0.00 0.00 1.00 RG 0.50 0.50 19.00 19.00 re S Q ");
  // Ff 49153 is 32768 (radio) + 16384 (no switching off by a second click) + 1 (read-only, from
  // Locked). The group has no rectangle or page of its own; those belong to its Kids.
  EXPECT_EQ(written(doc, 8), "<</DA(/ZaDb 0 Tf 0.00 0.00 0.00 rg)/DV/E#20mail/FT/Btn/Ff 49153"
                             "/Kids[11 0 R 14 0 R]/T(contact)/V/E#20mail>>");
  // A button that is not the chosen one gets AS Off. The name of its on state, Phone, is what the
  // group's V would hold if it were chosen.
  EXPECT_EQ(written(doc, 11),
            "<</AP<</N<</Off 10 0 R/Phone 9 0 R>>>>/AS/Off/BS<</S/S/W 0.000000000000>>/F 4"
            "/MK<</CA(l)>>/P 3 0 R/Parent 8 0 R"
            "/Rect[100.000000000000 650.000000000000 110.000000000000 660.000000000000]"
            "/Subtype/Widget/Type/Annot>>");
  // The first 47 characters end just after the E of the state name, enough to tell the chosen
  // button from one that is Off.
  EXPECT_EQ(written(doc, 14).substr(0, 47), "<</AP<</N<</E#20mail 12 0 R/Off 13 0 R>>>>/AS/E");
  // Without a border colour nothing is stroked, in the off face nothing drawn at all.
  EXPECT_EQ(inflated(doc, 13), "");
  // The page lists widgets and the form lists fields. The check box is both in one object, 7,
  // while the group is field 8 with widgets 11 and 14.
  EXPECT_EQ(written(doc, 3), "<</Annots[7 0 R 11 0 R 14 0 R]/Parent 2 0 R/Type/Page>>");
  // No text field: the form's default appearance is in the buttons' font.
  EXPECT_EQ(catalogForm(doc),
            "<</DA(/ZaDb 0 Tf 0 g)/DR<</Font<</ZaDb 4 0 R>>>>/Fields[7 0 R 8 0 R]>>");
}

TEST(FormFields, ChoiceAndDateObjects) {
  pdf::Document doc = onePage();
  FormField list = field(FieldKind::ListBox, "services");
  list.Options = {"X-ray", "MRI", "CT"};
  list.Values = {"CT", "X-ray"};
  // Multi becomes the flag 2097152, bit 22 of Ff.
  list.Multi = true;
  list.FontName = "Times-Roman";
  // Inside the border there are 38 points, but three rows of 13.392 need 40.176. The third row
  // therefore starts at 39 - 40.176 = -1.18 and the clip rectangle cuts off its lower edge.
  list.Rect = Rect(100, 700, 200, 740);
  FormField combo = field(FieldKind::ComboBox, "clinic");
  combo.Options = {"Leeds", "Łódź"};
  combo.Value = "Łódź";
  FormField date = field(FieldKind::Date, "dob");
  date.DateFormat = "%d.%m.%Y";
  date.Value = "29.02.2024";
  // Fonts are made when a field first needs them and then shared: Times-Roman comes before the
  // list's objects, Helvetica before the combo box's, and the date adds no font.
  ASSERT_FALSE(AddFormFields(doc, {list, combo, date}, FontMap{}));
  // 4 Times-Roman, 5 the list's face, 6 the list; 7 Helvetica, 8 and 9 the combo box's face
  // and field, 10 and 11 the date's.
  EXPECT_EQ(written(doc, 6),
            "<</AP<</N 5 0 R>>/BS<</S/S/W 1.000000000000>>/DA(/TiRo 12 Tf 0.00 0.00 0.00 rg)"
            "/DV[(CT) (X-ray)]/F 4/FT/Ch/Ff 2097152/I[0 2]"
            "/MK<</BC[0.000000000000 0.000000000000 0.000000000000]>>/Opt[(X-ray) (MRI) (CT)]"
            "/P 3 0 R/Rect[100.000000000000 700.000000000000 200.000000000000 740.000000000000]"
            "/Subtype/Widget/T(services)/Type/Annot/V[(CT) (X-ray)]>>");
  // Rows of the font box's height (1116 units, 13.392 points) from inside the border; the
  // chosen rows first on their highlight, then every option's text.
  EXPECT_EQ(inflated(doc, 5),
            "q 1.00 w 0.00 0.00 0.00 RG 0.50 0.50 99.00 39.00 re S Q "
            "/Tx BMC q 1.00 1.00 98.00 38.00 re W n "
            "0.60 0.75 0.86 rg 1.00 25.61 98.00 13.39 re f "
            "0.60 0.75 0.86 rg 1.00 -1.18 98.00 13.39 re f "
            "BT /TiRo 12.00 Tf 0.00 0.00 0.00 rg 1 0 0 1 3.00 28.22 Tm (X-ray) Tj "
            "1 0 0 1 3.00 14.83 Tm (MRI) Tj 1 0 0 1 3.00 1.44 Tm (CT) Tj ET Q EMC ");
  // Łódź is not all PDFDocEncoding (ź): UTF-16BE with its byte order mark.
  const std::string comboText = written(doc, 9);
  // 131072 is bit 18, which makes a choice field a combo box. The slash after it makes sure the
  // number ends there, with no further flag such as the one for editing added in.
  EXPECT_NE(comboText.find("/Ff 131072/"), std::string::npos) << comboText;
  // The encoding is chosen string by string, so Leeds stays a literal next to an option in UTF-16.
  // The value below must be encoded like its option for the two to be equal.
  EXPECT_NE(comboText.find("/Opt[(Leeds) <FEFF014100F30064017A>]"), std::string::npos) << comboText;
  EXPECT_NE(comboText.find("/V<FEFF014100F30064017A>"), std::string::npos) << comboText;
  const std::string dateText = written(doc, 11);
  // F runs when the value is formatted and K on keystrokes. The script's own parentheses are
  // escaped because it is stored as a literal string.
  EXPECT_NE(dateText.find("/AA<</F<</JS(AFDate_FormatEx\\(\"dd.mm.yyyy\"\\);)/S/JavaScript>>"
                          "/K<</JS(AFDate_KeystrokeEx\\(\"dd.mm.yyyy\"\\);)/S/JavaScript>>>>"),
            std::string::npos)
      << dateText;
  // PDF has no date type for fields, so a date is a text field with scripts.
  EXPECT_NE(dateText.find("/FT/Tx/"), std::string::npos) << dateText;
  // The default font is TiRo, that of the field given first, though Helv sorts before it in the
  // font dictionary.
  EXPECT_EQ(catalogForm(doc), "<</DA(/TiRo 0 Tf 0 g)/DR<</Font<</Helv 7 0 R/TiRo 4 0 R>>>>"
                              "/Fields[6 0 R 9 0 R 11 0 R]>>");
}

// Each case spoils one thing in a list of six valid fields, then compares the whole error message
// and checks that the document was left as it was.
TEST(FormFields, Checks) {
  struct Case {
    const char* what;
    std::function<void(std::vector<FormField>&)> change;
    const char* message;
  };
  // The indices in the changes refer to the list built in the loop below: 0 name, 1 notes, 2
  // contact, 3 services, 4 clinic, 5 dob. Reordering that list means changing the cases with it.
  const Case cases[] = {
      {"duplicate id", [](auto& fs) { fs[1].ID = "name"; },
       "pagrino: duplicate form field id name"},
      {"no id", [](auto& fs) { fs[0].ID.clear(); }, "pagrino: form field without id"},
      {"id with a period", [](auto& fs) { fs[0].ID = "a.b"; },
       "pagrino: form field id a.b holds a period, which viewers read as a parent field's name "
       "before it"},
      {"radio value not a button", [](auto& fs) { fs[2].Value = "Fax"; },
       "pagrino: form field contact: radio value Fax is not among its buttons"},
      {"radio button twice", [](auto& fs) { fs[2].Buttons[1].Label = "Phone"; },
       "pagrino: form field contact: radio button label Phone given twice"},
      {"radio button Off", [](auto& fs) { fs[2].Buttons[1].Label = "Off"; },
       "pagrino: form field contact: radio button label Off names the state of no button "
       "chosen"},
      {"radio without buttons", [](auto& fs) { fs[2].Buttons.clear(); },
       "pagrino: form field contact: radio group without buttons"},
      {"list value not an option", [](auto& fs) { fs[3].Values = {"PET"}; },
       "pagrino: form field services: value PET is not among its options"},
      {"several list values, not multi", [](auto& fs) { fs[3].Multi = false; },
       "pagrino: form field services: several values for a list box that is not multi"},
      {"combo value not an option", [](auto& fs) { fs[4].Value = "Hull"; },
       "pagrino: form field clinic: value Hull is not among its options"},
      {"installed font", [](auto& fs) { fs[1].FontName = "Roboto-Regular"; },
       "pagrino: form field notes: font Roboto-Regular is not a standard font; form fields "
       "take the 14 standard fonts only"},
      {"font name in the wrong case", [](auto& fs) { fs[1].FontName = "helvetica"; },
       "pagrino: form field notes: font helvetica is not a standard font; form fields take the "
       "14 standard fonts only"},
      {"font size", [](auto& fs) { fs[1].FontSize = 0; },
       "pagrino: form field notes: invalid font size: 0"},
      {"date default of another layout", [](auto& fs) { fs[5].Value = "2024-02-29"; },
       "pagrino: form field dob: default 2024-02-29 does not match the date format %d/%m/%Y"},
      {"date that does not exist", [](auto& fs) { fs[5].Value = "29/02/2023"; },
       "pagrino: form field dob: default 29/02/2023 does not match the date format %d/%m/%Y"},
      {"date layout with a time", [](auto& fs) { fs[5].DateFormat = "%d/%m/%Y %H"; },
       "pagrino: form field dob: date format %d/%m/%Y %H cannot be declared to viewers: %H is "
       "not a field of a date"},
      {"date layout without a day", [](auto& fs) { fs[5].DateFormat = "%m/%Y"; },
       "pagrino: form field dob: date format %m/%Y cannot be declared to viewers: it needs a "
       "day, a month and a year once each"},
      {"date layout with letters", [](auto& fs) { fs[5].DateFormat = "%d of %m %Y"; },
       "pagrino: form field dob: date format %d of %m %Y cannot be declared to viewers: letters "
       "outside its fields"},
      {"text over maxLen", [](auto& fs) { fs[0].MaxLen = 3; },
       "pagrino: form field name: value longer than maxLen 3"},
      {"empty rectangle", [](auto& fs) { fs[0].Rect = Rect(100, 700, 100, 720); },
       "pagrino: form field name: invalid field rectangle"},
      {"button off the page space", [](auto& fs) { fs[2].Buttons[0].Rect.UR.X = 1e9; },
       "pagrino: form field contact: invalid field rectangle"},
      {"negative border", [](auto& fs) { fs[0].BorderWidth = -1; },
       "pagrino: form field name: invalid border width -1"},
      {"not a page",
       [](auto& fs) {
         // Object 2 exists, being the page's parent in the page tree, so this tests the kind of
         // object and not a missing one.
         fs[0].Page = pdf::Ref{2, 0};
       },
       "pagrino: form field name: object 2 is not a page of the document"},
  };
  for (const Case& c : cases) {
    // The fields and the document are built anew for each case, so no change carries over to the
    // next.
    std::vector<FormField> fs(6);
    fs[0] = field(FieldKind::Text, "name");
    fs[0].Value = "Jane";
    fs[1] = field(FieldKind::Text, "notes");
    fs[2] = field(FieldKind::RadioGroup, "contact");
    fs[2].Buttons = {{"Phone", Rect(10, 10, 20, 20)}, {"Email", Rect(30, 10, 40, 20)}};
    fs[2].Value = "Phone";
    fs[3] = field(FieldKind::ListBox, "services");
    fs[3].Options = {"MRI", "CT"};
    // Two values are chosen so that turning Multi off is enough to make the list invalid.
    fs[3].Values = {"MRI", "CT"};
    fs[3].Multi = true;
    fs[4] = field(FieldKind::ComboBox, "clinic");
    fs[4].Options = {"Leeds", "York"};
    fs[4].Value = "York";
    fs[5] = field(FieldKind::Date, "dob");
    fs[5].DateFormat = "%d/%m/%Y";
    // A leap day: valid in 2024, so changing just the year to 2023 gives a date that does not
    // exist.
    fs[5].Value = "29/02/2024";
    pdf::Document doc = onePage();
    // Shows that the list is valid before the change, so the error that follows must come from the
    // change alone.
    ASSERT_FALSE(CheckFormFields(doc, fs)) << "the fields before: " << c.what;
    c.change(fs);
    const Error e = AddFormFields(doc, fs, FontMap{});
    EXPECT_EQ(e.message(), c.message) << c.what;
    // Nothing added: no object, no form, no widget on the page.
    EXPECT_EQ(doc.size(), 4) << c.what;
    EXPECT_EQ(catalogForm(doc), "") << c.what;
  }
  // An editable combo box takes a value of its own.
  pdf::Document doc = onePage();
  FormField combo = field(FieldKind::ComboBox, "clinic");
  combo.Options = {"Leeds"};
  combo.Value = "Hull";
  // The same value, Hull, is refused in the table above for a combo box that is not editable.
  combo.Editable = true;
  EXPECT_FALSE(AddFormFields(doc, {combo}, FontMap{}));
}

// Text that PDFDocEncoding can hold becomes a literal string with one byte a character; otherwise
// the whole string becomes UTF-16BE in hex, starting with FEFF.
TEST(FormFields, TextStrings) {
  struct Case {
    const char* text;
    pdf::Object want;
  };
  // Expected literals are in their escaped form, ready to be written. The d of Łódka is spelt \x64
  // because a plain d after \xF3 would be read as one more hex digit. The emoji, U+1F642, needs a
  // surrogate pair: 0xF642 remains after taking off 0x10000, its upper ten bits give D83D and its
  // lower ten DE42.
  const Case cases[] = {
      {"Ward 7", pdf::LiteralString{"Ward 7"}},
      {"a(b)\\c", pdf::LiteralString{"a\\(b\\)\\\\c"}},
      {"Café", pdf::LiteralString{"Caf\xE9"}},
      // The high characters of PDFDocEncoding, which differ from code page 1252's.
      {"€ – Łódka…", pdf::LiteralString{"\xA0 \x85 \x95\xF3\x64ka\x83"}},
      {"line\nbreak", pdf::LiteralString{"line\\nbreak"}},
      {"Łódź", pdf::HexString{"FEFF014100F30064017A"}},
      {"Ελένη", pdf::HexString{"FEFF039503BB03AD03BD03B7"}},
      {"soft\xC2\xAD", pdf::HexString{"FEFF0073006F0066007400AD"}},
      {"🙂", pdf::HexString{"FEFFD83DDE42"}},
      // Bytes that would read as a byte order mark.
      {"þÿ", pdf::HexString{"FEFF00FE00FF"}},
      {"", pdf::LiteralString{""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PdfTextString(c.text), c.want) << c.text;
  }
}

TEST(FormFields, DateLayouts) {
  EXPECT_EQ(*ViewerDateFormat("%Y-%m-%d"), "yyyy-mm-dd");
  EXPECT_EQ(*ViewerDateFormat("%d/%m/%y"), "dd/mm/yy");
  EXPECT_EQ(*ViewerDateFormat("%d %b %Y"), "dd mmm yyyy");
  EXPECT_EQ(*ViewerDateFormat("%B %d, %Y"), "mmmm dd, yyyy");
  // Quotes get a backslash because the layout ends up inside a quoted string in the field's
  // script.
  EXPECT_EQ(*ViewerDateFormat("%d\"%m\"%Y"), "dd\\\"mm\\\"yyyy");
  // A percent sign with no letter after it is refused, and so is a second year in the next line.
  EXPECT_FALSE(ViewerDateFormat("%Y-%m-%d%").ok());
  EXPECT_FALSE(ViewerDateFormat("%Y-%m-%d %Y").ok());
  struct Case {
    const char* text;
    const char* layout;
    bool match;
  };
  // 2000 is a leap year because 400 divides it, 1900 is not because only 100 does. Numbers need
  // their full two digits, month names match by case and in the form the layout asks for, and
  // nothing may be left over at the end. A sign is refused even where a general number parser
  // would take it.
  const Case cases[] = {
      {"2024-02-29", "%Y-%m-%d", true},
      {"2023-02-29", "%Y-%m-%d", false},
      {"2000-02-29", "%Y-%m-%d", true},
      {"1900-02-29", "%Y-%m-%d", false},
      {"2024-04-31", "%Y-%m-%d", false},
      {"2024-13-01", "%Y-%m-%d", false},
      {"2024-00-10", "%Y-%m-%d", false},
      {"2024-1-10", "%Y-%m-%d", false},
      {"2024-01-10 ", "%Y-%m-%d", false},
      {"2024/01/10", "%Y-%m-%d", false},
      {"10 Jan 2024", "%d %b %Y", true},
      {"10 jan 2024", "%d %b %Y", false},
      {"September 30, 2024", "%B %d, %Y", true},
      {"Sep 30, 2024", "%B %d, %Y", false},
      {"29/02/24", "%d/%m/%y", true},
      {"+1/02/2024", "%d/%m/%Y", false},
      {"", "%Y-%m-%d", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesDateLayout(c.text, c.layout), c.match) << c.text << " in " << c.layout;
  }
}

// Several calls work on one document, so the numbers run on: 4 to 6 for the first field with its
// font, 7 to 10 for the check box, 11 and 12 for the list and second page, 13 and 14 for field c,
// 15 for the third page.
TEST(FormFields, SharesFontsAndJoinsAnExistingForm) {
  pdf::Document doc = onePage();
  // The pages' Helvetica, already made.
  FontMap pageFm;
  FontMap docFm;
  (void)IdForFontName("Helvetica", "", pageFm, docFm);
  // With its object recorded in docFm, the font is referred to as 4 0 R and no second Helvetica is
  // written.
  docFm["Helvetica"].Res.IndRef = doc.add(CoreFontDict("Helvetica"));
  // Number 99 has no object behind it; the reference just has to survive, in front of the widgets
  // appended later.
  doc.find(pdf::Ref{3, 0})->get<pdf::Dict>()->set("Annots", pdf::Array{pdf::Ref{99, 0}});
  ASSERT_FALSE(AddFormFields(doc, {field(FieldKind::Text, "a")}, docFm));
  EXPECT_EQ(catalogForm(doc), "<</DA(/Helv 0 Tf 0 g)/DR<</Font<</Helv 4 0 R>>>>/Fields[6 0 R]>>");
  FormField box = field(FieldKind::CheckBox, "b");
  ASSERT_FALSE(AddFormFields(doc, {box}, docFm));
  // The second call adds its font and field to the existing form and leaves the default appearance
  // at Helv, although a check box on its own would have set ZaDb.
  EXPECT_EQ(catalogForm(doc),
            "<</DA(/Helv 0 Tf 0 g)/DR<</Font<</Helv 4 0 R/ZaDb 7 0 R>>>>/Fields[6 0 R 10 0 R]>>");
  EXPECT_EQ(written(doc, 3), "<</Annots[99 0 R 6 0 R 10 0 R]/Parent 2 0 R/Type/Page>>");
  // Annotations in an array object of their own are kept there.
  const pdf::Ref list = doc.add(pdf::Array{pdf::Ref{98, 0}});
  const pdf::Ref second = doc.add(pdf::Dict{{"Type", pdf::Name{"Page"}}, {"Annots", list}});
  FormField c = field(FieldKind::Text, "c");
  c.Page = second;
  ASSERT_FALSE(AddFormFields(doc, {c}, docFm));
  // The page still points to object 11; the widget went into that array, as the next line shows.
  EXPECT_EQ(written(doc, second.number), "<</Annots 11 0 R/Type/Page>>");
  EXPECT_EQ(written(doc, list.number), "[98 0 R 14 0 R]");
  // Annotations that are no array fail before anything is added.
  const pdf::Ref third = doc.add(pdf::Dict{{"Type", pdf::Name{"Page"}}, {"Annots", 5}});
  FormField d = field(FieldKind::Text, "d");
  d.Page = third;
  const int before = doc.size();
  // The valid field e stands before the faulty d, so an unchanged size proves that the whole list
  // is checked before the first field is written.
  EXPECT_EQ(AddFormFields(doc, {field(FieldKind::Text, "e"), d}, docFm).message(),
            "pagrino: form field d: the annotations of page object 15 are not an array");
  EXPECT_EQ(doc.size(), before);
  // A name already in the form fails as within one list.
  EXPECT_EQ(AddFormFields(doc, {field(FieldKind::Text, "a")}, docFm).message(),
            "pagrino: duplicate form field id a");
}

TEST(FormFields, MultilineText) {
  pdf::Document doc = onePage();
  FormField f = field(FieldKind::Text, "notes");
  f.Multiline = true;
  f.Rect = Rect(0, 0, 66, 60);
  f.BorderCol.reset();
  // 62 points for the text between the paddings: "aaaa aaaa" is 22.24 + 2.78 + 22.24 = 47.26
  // points at 10 (a 556, space 278); a third word would need 72.28. A word wider than the line
  // stands alone.
  f.FontSize = 10;
  // The empty paragraph keeps a line of its own, drawn as an empty string. At 5.56 points a
  // letter, twelve b's already take 66.72 of the 62 available, so the long word overruns its line
  // and "end" moves to the next.
  f.Value = "aaaa aaaa aaaa\n\nbbbbbbbbbbbbbbbbbb end";
  ASSERT_FALSE(AddFormFields(doc, {f}, FontMap{}));
  // Lines from the top by the font box (931 units above the baseline, 11.56 points a line).
  EXPECT_EQ(inflated(doc, 5),
            "/Tx BMC q 0.00 0.00 66.00 60.00 re W n BT /Helv 10.00 Tf 0.00 0.00 0.00 rg "
            "1 0 0 1 2.00 48.69 Tm (aaaa aaaa) Tj 1 0 0 1 2.00 37.13 Tm (aaaa) Tj "
            "1 0 0 1 2.00 25.57 Tm () Tj 1 0 0 1 2.00 14.01 Tm (bbbbbbbbbbbbbbbbbb) Tj "
            "1 0 0 1 2.00 2.45 Tm (end) Tj ET Q EMC ");
}

// Here the form's Fields entry is a reference to an array object, and the field in it is a
// reference too; both must be followed to find names and to add to the list.
TEST(FormFields, JoinsAFormOfReferencedFields) {
  pdf::Document doc = onePage();
  const pdf::Ref oldField =
      doc.add(pdf::Dict{{"FT", pdf::Name{"Tx"}}, {"T", pdf::LiteralString{"old"}}});
  const pdf::Ref fields = doc.add(pdf::Array{oldField});
  // The form starts with neither DA nor DR, so the call that succeeds has to supply both.
  doc.find(doc.catalog())->get<pdf::Dict>()->set("AcroForm", pdf::Dict{{"Fields", fields}});
  // The failed call uses up no object numbers: the next one puts its font at 6 and its field at 8.
  EXPECT_EQ(AddFormFields(doc, {field(FieldKind::Text, "old")}, FontMap{}).message(),
            "pagrino: duplicate form field id old");
  ASSERT_FALSE(AddFormFields(doc, {field(FieldKind::Text, "new")}, FontMap{}));
  // The array object itself grows, and the form goes on pointing to it as 5 0 R.
  EXPECT_EQ(written(doc, fields.number), "[4 0 R 8 0 R]");
  EXPECT_EQ(catalogForm(doc), "<</DA(/Helv 0 Tf 0 g)/DR<</Font<</Helv 6 0 R>>>>/Fields 5 0 R>>");
}

} // namespace
} // namespace pagrino
