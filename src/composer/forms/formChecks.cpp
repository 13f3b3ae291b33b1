/*
 * Checks form fields against the document and one another, reading the document without changing
 * it, and stops at the first problem. CheckFormFields takes the fields in order, testing the ID
 * first and then handing the field to checkField, which looks at page, font and sizes before the
 * rules of the field's kind. An error from checkField comes back wrapped with the field's ID.
 */
#include "composer/forms/formFields.h"

#include "base/utf8.h"
#include "composer/messages.h"
#include "composer/pageFonts/standardFonts.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace pagrino {
namespace {

bool contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

Error checkRectangle(const Rectangle& r) {
  const double v[] = {r.LL.X, r.LL.Y, r.UR.X, r.UR.Y};
  for (double x : v) {
    // NaN fails every comparison, so the limit alone would let it through.
    if (!std::isfinite(x) || std::fabs(x) > MaxPageSide) {
      return msg::FieldInvalidRectangle();
    }
  }
  if (!(r.Width() > 0) || !(r.Height() > 0)) {
    return msg::FieldInvalidRectangle();
  }
  return {};
}

// A missing object, a non-dictionary and a wrong or absent Type all give false, so once this has
// passed, checkField can dereference the page untested.
bool isPage(const pdf::Document& doc, pdf::Ref ref) {
  const pdf::Object* o = doc.find(ref);
  const pdf::Dict* d = o ? o->get<pdf::Dict>() : nullptr;
  const pdf::Object* type = d ? d->find("Type") : nullptr;
  return type && type->is<pdf::Name>() && type->get<pdf::Name>()->value == "Page";
}

// The checks of one field on its own.
Error checkField(const pdf::Document& doc, const FormField& f) {
  if (!isPage(doc, f.Page)) {
    return msg::FieldNoPage(f.Page.number);
  }
  // The widgets join the page's annotations, direct or in an array object of their own.
  if (const pdf::Object* annots = doc.find(f.Page)->get<pdf::Dict>()->find("Annots")) {
    const pdf::Object* list = doc.resolve(*annots);
    if (list == nullptr || !list->is<pdf::Array>()) {
      return msg::CorruptAnnots(f.Page.number);
    }
  }
  // The form builder looks the font up in its table of standard fonts and dereferences the result
  // without a test, so other names must stop here.
  if (!IsCoreFont(f.FontName)) {
    return msg::FieldNotStandardFont(f.FontName);
  }
  if (f.FontSize <= 0 || f.FontSize > MaxPageSide) {
    return msg::InvalidFontSize(f.FontSize);
  }
  if (!std::isfinite(f.BorderWidth) || f.BorderWidth < 0 || f.BorderWidth > MaxPageSide) {
    return msg::FieldInvalidBorderWidth(f.BorderWidth);
  }
  // A radio group is placed by its buttons' rectangles, which its case below checks; its own is
  // not used.
  if (f.Kind != FieldKind::RadioGroup) {
    if (Error e = checkRectangle(f.Rect)) {
      return e;
    }
  }
  switch (f.Kind) {
  case FieldKind::Text:
    // The limit counts code points, not bytes: with MaxLen 3, three letters of two bytes each
    // pass. A MaxLen of 0 sets no limit.
    if (f.MaxLen > 0 && ToUTF32(f.Value).size() > static_cast<size_t>(f.MaxLen)) {
      return msg::FieldValueOverMaxLen(f.MaxLen);
    }
    break;
  case FieldKind::Date: {
    Result<std::string> viewers = ViewerDateFormat(f.DateFormat);
    if (!viewers.ok()) {
      return viewers.error();
    }
    if (!f.Value.empty() && !MatchesDateLayout(f.Value, f.DateFormat)) {
      return msg::FieldDateNotMatching(f.Value, f.DateFormat);
    }
    break;
  }
  case FieldKind::CheckBox:
    break;
  case FieldKind::RadioGroup: {
    if (f.Buttons.empty()) {
      return msg::FieldRadioWithoutButtons();
    }
    std::set<std::string> labels;
    for (const RadioButton& b : f.Buttons) {
      if (b.Label.empty()) {
        return msg::FieldButtonLabelEmpty();
      }
      // Off is the state name of an unselected button. A label of that name would share one key
      // with the off appearance, and one would replace the other.
      if (b.Label == "Off") {
        return msg::FieldButtonLabelOff();
      }
      if (!labels.insert(b.Label).second) {
        return msg::FieldButtonLabelTwice(b.Label);
      }
      if (Error e = checkRectangle(b.Rect)) {
        return e;
      }
    }
    if (!f.Value.empty() && !labels.contains(f.Value)) {
      return msg::FieldRadioValueNotButton(f.Value);
    }
    break;
  }
  case FieldKind::ComboBox:
    // An editable combo box may hold text that is not among its options.
    if (!f.Editable && !f.Value.empty() && !contains(f.Options, f.Value)) {
      return msg::FieldValueNotOption(f.Value);
    }
    break;
  case FieldKind::ListBox:
    if (f.Values.size() > 1 && !f.Multi) {
      return msg::FieldSeveralValuesNotMulti();
    }
    for (const std::string& v : f.Values) {
      if (!contains(f.Options, v)) {
        return msg::FieldValueNotOption(v);
      }
    }
    break;
  }
  return {};
}

} // namespace

Error CheckFormFields(const pdf::Document& doc, const std::vector<FormField>& fields) {
  std::set<std::string> ids;
  // The names of a form the document has already.
  std::vector<pdf::Object> existing;
  const pdf::Object* catalog = doc.find(doc.catalog());
  const pdf::Dict* cat = catalog ? catalog->get<pdf::Dict>() : nullptr;
  const pdf::Object* form = cat ? cat->find("AcroForm") : nullptr;
  const pdf::Dict* formDict = form ? form->get<pdf::Dict>() : nullptr;
  const pdf::Object* old =
      formDict && formDict->find("Fields") ? doc.resolve(*formDict->find("Fields")) : nullptr;
  if (old && old->is<pdf::Array>()) {
    for (const pdf::Object& ref : *old->get<pdf::Array>()) {
      const pdf::Object* o = doc.resolve(ref);
      const pdf::Dict* d = o ? o->get<pdf::Dict>() : nullptr;
      if (const pdf::Object* t = d ? d->find("T") : nullptr) {
        existing.push_back(*t);
      }
    }
  }
  for (const FormField& f : fields) {
    if (f.ID.empty()) {
      return msg::FormFieldWithoutID();
    }
    // PDF joins the partial names of nested fields with periods, so a name may not contain one.
    if (f.ID.find('.') != std::string::npos) {
      return msg::FormFieldIDWithPeriod(f.ID);
    }
    // The insert fails for an ID repeated in this list. Names from the document are kept as stored
    // objects, so the ID is encoded before it is compared.
    if (!ids.insert(f.ID).second ||
        std::find(existing.begin(), existing.end(), PdfTextString(f.ID)) != existing.end()) {
      return msg::DuplicateFormFieldID(f.ID);
    }
    if (Error e = checkField(doc, f)) {
      return msg::InFormField(f.ID, e);
    }
  }
  return {};
}

} // namespace pagrino
