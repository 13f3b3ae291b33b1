/*
 * Writes form fields into a PDF document as widget annotations with ready-drawn appearances and
 * joins them to the catalog's AcroForm. AddFormFields runs CheckFormFields over the whole list
 * first, and the Builder relies on it, dereferencing fonts, pages and date formats without further
 * tests. Builder::add creates the objects of one field and remembers their references.
 * Builder::finish has to come last, because it is what links those references into the pages'
 * Annots and the form's Fields, and the collected fonts into the form's resources.
 */
#include "composer/forms/formFields.h"

#include "base/utf8.h"
#include "composer/forms/appearance.h"
#include "composer/messages.h"
#include "composer/pageFonts/standardFonts.h"
#include "pdf/flate.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace pagrino {
namespace {

// Field flags (PDF 1.7, 12.7.3.1 and the tables of each field type).
constexpr int64_t kReadOnly = 1 << 0;
constexpr int64_t kRequired = 1 << 1;
constexpr int64_t kMultiline = 1 << 12;
constexpr int64_t kNoToggleToOff = 1 << 14;
constexpr int64_t kRadio = 1 << 15;
constexpr int64_t kCombo = 1 << 17;
constexpr int64_t kEdit = 1 << 18;
constexpr int64_t kMultiSelect = 1 << 21;
// Annotation flag: the widget is printed.
constexpr int64_t kPrint = 1 << 2;

// The on state of a check box.
const char* const kCheckedState = "Yes";
// The ZapfDingbats glyphs of a check box's check (a20) and a radio button's dot (a71).
constexpr char kCheckGlyph = '4';
constexpr char kDotGlyph = 'l';

// The resource names that viewers give the standard fonts in a form's resources.
const std::map<std::string, std::string, std::less<>>& resourceNames() {
  // Callers dereference the result of find directly, so a font that IsCoreFont accepts needs an
  // entry here.
  static const std::map<std::string, std::string, std::less<>> names = {
      {"Courier", "Cour"},
      {"Courier-Bold", "CoBo"},
      {"Courier-BoldOblique", "CoBO"},
      {"Courier-Oblique", "CoOb"},
      {"Helvetica", "Helv"},
      {"Helvetica-Bold", "HeBo"},
      {"Helvetica-BoldOblique", "HeBO"},
      {"Helvetica-Oblique", "HeOb"},
      {"Symbol", "Symb"},
      {"Times-Bold", "TiBo"},
      {"Times-BoldItalic", "TiBI"},
      {"Times-Italic", "TiIt"},
      {"Times-Roman", "TiRo"},
      {"ZapfDingbats", "ZaDb"}};
  return names;
}

bool isButton(const FormField& f) {
  return f.Kind == FieldKind::CheckBox || f.Kind == FieldKind::RadioGroup;
}

bool contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// Reals of a dictionary as the description gives them: a colour's 32-bit intensity 0.55 is
// written 0.55, not the double nearest the float.
double tidy(float v) { return std::round(static_cast<double>(v) * 10000) / 10000; }

pdf::Array colorArray(SimpleColor c) { return pdf::Array{tidy(c.R), tidy(c.G), tidy(c.B)}; }

pdf::Array rectArray(const Rectangle& r) { return pdf::Array{r.LL.X, r.LL.Y, r.UR.X, r.UR.Y}; }

// The state name of a radio button: its label, as UTF-8.
pdf::Name stateName(const std::string& label) { return pdf::Name{ToValidUTF8(label)}; }

std::string colorOperator(SimpleColor c) {
  std::string s;
  forms::AppendColor(s, c, "rg");
  // AppendColor ends with a space, which a default appearance string does not need.
  s.pop_back();
  return s;
}

// Collects fields one at a time and links them in at the end. Pages and catalog stay untouched
// until finish, so a field that fails in add has not changed them. The document and the font map
// are held by reference and must outlive the builder.
class Builder {
public:
  Builder(pdf::Document& doc, const FontMap& docFm) : doc_(doc), docFm_(docFm) {}

  Error add(const FormField& f);
  Error finish();

private:
  Result<pdf::Ref> font(const std::string& name);
  Result<pdf::Ref> appearance(std::string content, const Rectangle& r, const std::string& fontName);
  pdf::Dict widget(const FormField& f, const Rectangle& r, std::optional<char> caption);
  std::string defaultAppearance(const FormField& f) const;
  Error addText(const FormField& f);
  Error addCheckBox(const FormField& f);
  Error addRadioGroup(const FormField& f);
  Error addChoice(const FormField& f);
  void annotate(pdf::Ref page, pdf::Ref widget) { annots_.emplace_back(page, widget); }

  pdf::Document& doc_;
  const FontMap& docFm_;
  std::map<std::string, pdf::Ref> fonts_; // resource name to font object
  pdf::Array fields_;
  std::vector<std::pair<pdf::Ref, pdf::Ref>> annots_;
  std::string formFont_; // the resource name of the form's default appearance
};

// Gives the font object for a standard font, creating it at most once per builder. The cache is
// keyed by resource name, such as Helv for Helvetica, because finish writes those keys into the
// form's resources. An object that the document's font map already refers to is reused. The name
// must have an entry in resourceNames.
Result<pdf::Ref> Builder::font(const std::string& name) {
  const std::string& res = resourceNames().find(name)->second;
  if (auto it = fonts_.find(res); it != fonts_.end()) {
    return it->second;
  }
  std::optional<pdf::Ref> existing;
  if (auto it = docFm_.find(name); it != docFm_.end()) {
    existing = it->second.Res.IndRef;
  }
  Result<pdf::Ref> ref = EnsureFontDict(doc_, name, existing);
  if (ref.ok()) {
    fonts_.emplace(res, *ref);
  }
  return ref;
}

// Compresses drawing operators into a form XObject and adds it to the document. The content is
// drawn from the widget's own lower left corner, so a rectangle from (100, 50) to (300, 70) gives
// a BBox of 0 0 200 20. Asking for the font here also registers it for the form's resources.
Result<pdf::Ref> Builder::appearance(std::string content, const Rectangle& r,
                                     const std::string& fontName) {
  Result<pdf::Ref> fontRef = font(fontName);
  if (!fontRef.ok()) {
    return fontRef.error();
  }
  Result<std::string> data = pdf::Deflate(content);
  if (!data.ok()) {
    return data.error();
  }
  pdf::Dict d{{"Type", pdf::Name{"XObject"}},
              {"Subtype", pdf::Name{"Form"}},
              {"BBox", pdf::Array{0.0, 0.0, r.Width(), r.Height()}},
              {"Resources",
               pdf::Dict{{"Font", pdf::Dict{{resourceNames().find(fontName)->second, *fontRef}}}}},
              {"Filter", pdf::Name{"FlateDecode"}}};
  return doc_.add(pdf::Stream{std::move(d), std::move(*data)});
}

std::string Builder::defaultAppearance(const FormField& f) const {
  // Buttons draw their mark with ZapfDingbats whatever FontName says. A size of 0 lets the viewer
  // choose one that fits.
  if (isButton(f)) {
    return "/ZaDb 0 Tf " + colorOperator(f.FontCol);
  }
  return "/" + resourceNames().find(f.FontName)->second + " " + std::to_string(f.FontSize) +
         " Tf " + colorOperator(f.FontCol);
}

// The widget's annotation entries and, for a field of one widget, the field's own.
pdf::Dict Builder::widget(const FormField& f, const Rectangle& r, std::optional<char> caption) {
  pdf::Dict mk;
  // The same condition as in the drawn frame: a width without a colour gives no border. The width
  // of 0 is then written out below, since a viewer takes a missing one as 1.
  const bool bordered = f.BorderCol && f.BorderWidth > 0;
  if (bordered) {
    mk.set("BC", colorArray(*f.BorderCol));
  }
  if (f.BgCol) {
    mk.set("BG", colorArray(*f.BgCol));
  }
  if (caption) {
    mk.set("CA", pdf::LiteralString{std::string(1, *caption)});
  }
  pdf::Dict d{{"Type", pdf::Name{"Annot"}},
              {"Subtype", pdf::Name{"Widget"}},
              {"Rect", rectArray(r)},
              {"P", f.Page},
              {"F", kPrint},
              {"BS", pdf::Dict{{"W", bordered ? f.BorderWidth : 0.0}, {"S", pdf::Name{"S"}}}}};
  if (!mk.empty()) {
    d.set("MK", std::move(mk));
  }
  return d;
}

// The entries of the field itself, for a field that is its own widget or a radio group's parent.
void fieldEntries(pdf::Dict& d, const FormField& f, const char* type, int64_t flags,
                  const std::string& da) {
  d.set("FT", pdf::Name{type});
  d.set("T", PdfTextString(f.ID));
  // A required multiline text field gets 4096 + 2 = 4098. When no flag is set the entry is left
  // out, as 0 is its default.
  flags |= (f.Locked ? kReadOnly : 0) | (f.Required ? kRequired : 0);
  if (flags != 0) {
    d.set("Ff", flags);
  }
  if (!f.Tooltip.empty()) {
    d.set("TU", PdfTextString(f.Tooltip));
  }
  d.set("DA", pdf::LiteralString{Escape(da)});
}

// Left alignment is the default of Q and needs no entry.
void alignment(pdf::Dict& d, const FormField& f) {
  if (f.Align == HAlignment::AlignCenter) {
    d.set("Q", 1);
  } else if (f.Align == HAlignment::AlignRight) {
    d.set("Q", 2);
  }
}

// Serves both text and date fields, each a single object that is field and widget in one. The
// value is drawn into the appearance and also stored as V and DV; DV is what a form reset brings
// back. An empty value leaves out both entries.
Error Builder::addText(const FormField& f) {
  const std::string res = resourceNames().find(f.FontName)->second;
  Result<pdf::Ref> ap = appearance(
      forms::TextFace(f, f.Value, res, f.Rect.Width(), f.Rect.Height()), f.Rect, f.FontName);
  if (!ap.ok()) {
    return ap.error();
  }
  pdf::Dict d = widget(f, f.Rect, std::nullopt);
  fieldEntries(d, f, "Tx", f.Multiline ? kMultiline : 0, defaultAppearance(f));
  alignment(d, f);
  if (f.MaxLen > 0) {
    d.set("MaxLen", f.MaxLen);
  }
  if (!f.Value.empty()) {
    d.set("V", PdfTextString(f.Value));
    d.set("DV", PdfTextString(f.Value));
  }
  // The format can be dereferenced because checkField has refused any DateFormat that
  // ViewerDateFormat cannot convert.
  if (f.Kind == FieldKind::Date) {
    // Viewers that run form scripts format and check the typed date themselves.
    const std::string format = *ViewerDateFormat(f.DateFormat);
    auto action = [](const std::string& js) {
      // The script contains parentheses, which delimit a literal string in PDF and so have to be
      // escaped.
      return pdf::Dict{{"S", pdf::Name{"JavaScript"}}, {"JS", pdf::LiteralString{Escape(js)}}};
    };
    d.set("AA", pdf::Dict{{"F", action("AFDate_FormatEx(\"" + format + "\");")},
                          {"K", action("AFDate_KeystrokeEx(\"" + format + "\");")}});
  }
  d.set("AP", pdf::Dict{{"N", *ap}});
  const pdf::Ref ref = doc_.add(std::move(d));
  fields_.emplace_back(ref);
  annotate(f.Page, ref);
  return {};
}

Error Builder::addCheckBox(const FormField& f) {
  const double w = f.Rect.Width();
  const double h = f.Rect.Height();
  Result<pdf::Ref> on =
      appearance(forms::ButtonOnFace(f, kCheckGlyph, "ZaDb", w, h), f.Rect, "ZapfDingbats");
  if (!on.ok()) {
    return on.error();
  }
  // The off state is the bare frame. It uses no glyph, but appearance needs a font for its
  // resources.
  Result<pdf::Ref> off = appearance(forms::Frame(f, w, h), f.Rect, "ZapfDingbats");
  if (!off.ok()) {
    return off.error();
  }
  // AS picks the appearance to show by its key under N, so the state has to be spelled exactly
  // like one of the two keys set below.
  const pdf::Name state{f.Checked ? kCheckedState : "Off"};
  pdf::Dict d = widget(f, f.Rect, kCheckGlyph);
  fieldEntries(d, f, "Btn", 0, defaultAppearance(f));
  d.set("V", state);
  d.set("DV", state);
  d.set("AS", state);
  d.set("AP", pdf::Dict{{"N", pdf::Dict{{kCheckedState, *on}, {"Off", *off}}}});
  const pdf::Ref ref = doc_.add(std::move(d));
  fields_.emplace_back(ref);
  annotate(f.Page, ref);
  return {};
}

Error Builder::addRadioGroup(const FormField& f) {
  // The parent first, so that its kids can name it; its entries once the kids exist.
  const pdf::Ref parent = doc_.add(pdf::Dict{});
  pdf::Array kids;
  for (const RadioButton& b : f.Buttons) {
    const double w = b.Rect.Width();
    const double h = b.Rect.Height();
    Result<pdf::Ref> on =
        appearance(forms::ButtonOnFace(f, kDotGlyph, "ZaDb", w, h), b.Rect, "ZapfDingbats");
    if (!on.ok()) {
      return on.error();
    }
    Result<pdf::Ref> off = appearance(forms::Frame(f, w, h), b.Rect, "ZapfDingbats");
    if (!off.ok()) {
      return off.error();
    }
    pdf::Dict d = widget(f, b.Rect, kDotGlyph);
    d.set("Parent", parent);
    // At most one button starts on, since labels are unique within a group. An empty value matches
    // none, because empty labels are refused by the checks.
    d.set("AS", b.Label == f.Value ? stateName(b.Label) : pdf::Name{"Off"});
    pdf::Dict states;
    states.set(stateName(b.Label).value, *on);
    states.set("Off", *off);
    d.set("AP", pdf::Dict{{"N", std::move(states)}});
    const pdf::Ref ref = doc_.add(std::move(d));
    kids.emplace_back(ref);
    annotate(f.Page, ref);
  }
  // Type, name, flags and value stand on the parent, and the kids inherit them. For the same
  // reason the parent alone goes into fields_: a form's Fields lists the roots, and the buttons
  // are reached through Kids.
  pdf::Dict d;
  fieldEntries(d, f, "Btn", kRadio | kNoToggleToOff, defaultAppearance(f));
  const pdf::Name value = f.Value.empty() ? pdf::Name{"Off"} : stateName(f.Value);
  d.set("V", value);
  d.set("DV", value);
  d.set("Kids", std::move(kids));
  *doc_.find(parent) = std::move(d);
  fields_.emplace_back(parent);
  return {};
}

Error Builder::addChoice(const FormField& f) {
  const std::string res = resourceNames().find(f.FontName)->second;
  const double w = f.Rect.Width();
  const double h = f.Rect.Height();
  const bool combo = f.Kind == FieldKind::ComboBox;
  Result<pdf::Ref> ap =
      appearance(combo ? forms::TextFace(f, f.Value, res, w, h) : forms::ListFace(f, res, w, h),
                 f.Rect, f.FontName);
  if (!ap.ok()) {
    return ap.error();
  }
  pdf::Dict d = widget(f, f.Rect, std::nullopt);
  // An editable combo box gets 131072 + 262144 = 393216. Multi counts for list boxes alone and
  // Editable for combo boxes alone.
  const int64_t flags = combo ? kCombo | (f.Editable ? kEdit : 0) : (f.Multi ? kMultiSelect : 0);
  fieldEntries(d, f, "Ch", flags, defaultAppearance(f));
  alignment(d, f);
  pdf::Array options;
  for (const std::string& o : f.Options) {
    options.push_back(PdfTextString(o));
  }
  d.set("Opt", std::move(options));
  if (combo && !f.Value.empty()) {
    d.set("V", PdfTextString(f.Value));
    d.set("DV", PdfTextString(f.Value));
  } else if (!combo && !f.Values.empty()) {
    pdf::Array values;
    pdf::Array indices;
    for (size_t i = 0; i < f.Options.size(); ++i) {
      if (contains(f.Values, f.Options[i])) {
        indices.emplace_back(static_cast<int64_t>(i));
      }
    }
    for (const std::string& v : f.Values) {
      values.push_back(PdfTextString(v));
    }
    // A single choice is written as a plain string, several as an array.
    pdf::Object v = values.size() == 1 ? values.front() : pdf::Object(values);
    d.set("V", v);
    d.set("DV", v);
    d.set("I", std::move(indices));
  }
  d.set("AP", pdf::Dict{{"N", *ap}});
  const pdf::Ref ref = doc_.add(std::move(d));
  fields_.emplace_back(ref);
  annotate(f.Page, ref);
  return {};
}

Error Builder::add(const FormField& f) {
  // The first field that is not a button sets the font of the form's default appearance. If there
  // is none, finish falls back to ZaDb, which the buttons' appearances have registered by then.
  if (formFont_.empty() && !isButton(f)) {
    formFont_ = resourceNames().find(f.FontName)->second;
  }
  switch (f.Kind) {
  case FieldKind::Text:
  case FieldKind::Date:
    return addText(f);
  case FieldKind::CheckBox:
    return addCheckBox(f);
  case FieldKind::RadioGroup:
    return addRadioGroup(f);
  case FieldKind::ComboBox:
  case FieldKind::ListBox:
    return addChoice(f);
  }
  return {};
}

// The value of a dictionary's entry, direct or referenced, when it is of the kind; made empty
// in place when the entry is missing; nullptr when the entry holds something else.
template <class T> T* entryOf(pdf::Document& doc, pdf::Dict& d, std::string_view key) {
  pdf::Object* o = d.find(key);
  if (o == nullptr) {
    d.set(std::string(key), T{});
    o = d.find(key);
  } else if (const pdf::Ref* r = o->get<pdf::Ref>()) {
    // One reference is followed; if it leads to no object, the result is nullptr as for a wrong
    // kind.
    o = doc.find(*r);
  }
  return o ? o->get<T>() : nullptr;
}

// The same, where an entry of another kind is replaced: it could not be read as this one.
template <class T> T* entryOfKind(pdf::Document& doc, pdf::Dict& d, std::string_view key) {
  // The replacement is a direct, empty value in this dictionary; an object the old entry referred
  // to is left as it is. The result can therefore be dereferenced without a test, as finish does.
  if (T* v = entryOf<T>(doc, d, key)) {
    return v;
  }
  d.set(std::string(key), T{});
  return d.find(key)->get<T>();
}

// Puts the widgets into their pages' Annots and the form into the catalog.
Error Builder::finish() {
  for (const auto& [page, ref] : annots_) {
    // The checks have established that the page is a dictionary. Unlike the form's entries, an
    // unreadable Annots is an error and is not replaced, so no annotations are dropped.
    pdf::Dict& pageDict = *doc_.find(page)->get<pdf::Dict>();
    // A page's annotations may stand in an array object of their own.
    pdf::Array* annots = entryOf<pdf::Array>(doc_, pageDict, "Annots");
    if (annots == nullptr) {
      return msg::CorruptAnnots(page.number);
    }
    annots->emplace_back(ref);
  }
  if (formFont_.empty()) {
    formFont_ = "ZaDb";
  }
  pdf::Object* catalog = doc_.find(doc_.catalog());
  pdf::Dict* cat = catalog ? catalog->get<pdf::Dict>() : nullptr;
  if (cat == nullptr) {
    return msg::CorruptCatalog();
  }
  // A form the document has already keeps its entries and gains the new fields and fonts.
  pdf::Dict& form = *entryOfKind<pdf::Dict>(doc_, *cat, "AcroForm");
  pdf::Array& fields = *entryOfKind<pdf::Array>(doc_, form, "Fields");
  // The references are moved out and the widgets above are appended again on each call, so finish
  // may run once per builder.
  for (pdf::Object& ref : fields_) {
    fields.push_back(std::move(ref));
  }
  if (form.find("DA") == nullptr) {
    form.set("DA", pdf::LiteralString{"/" + formFont_ + " 0 Tf 0 g"});
  }
  pdf::Dict& drFonts =
      *entryOfKind<pdf::Dict>(doc_, *entryOfKind<pdf::Dict>(doc_, form, "DR"), "Font");
  for (const auto& [res, ref] : fonts_) {
    // A font the form already has under this name stays in place, so its older fields keep their
    // look. The new widgets' appearances carry their own font resources and do not depend on this
    // entry.
    if (drFonts.find(res) == nullptr) {
      drFonts.set(res, ref);
    }
  }
  return {};
}

} // namespace

Error AddFormFields(pdf::Document& doc, const std::vector<FormField>& fields,
                    const FontMap& docFm) {
  if (Error e = CheckFormFields(doc, fields)) {
    return e;
  }
  // Without fields the document gets no AcroForm at all.
  if (fields.empty()) {
    return {};
  }
  Builder b(doc, docFm);
  for (const FormField& f : fields) {
    if (Error e = b.add(f)) {
      return e;
    }
  }
  return b.finish();
}

} // namespace pagrino
