/*
 * Turns form fields and field groups as read into checked records and stops at the first value
 * that is refused. CheckFieldLists walks the lists of a FieldLists in a fixed order and hands each
 * field to CheckField, which judges the keys one by one. CheckCompleteField then judges the keys
 * against each other, but here only for placed fields that are not references. CheckFieldGroup
 * checks the keys of the group and runs the same walk over its fields. The completeFrom methods
 * fill what a record left unset from another one, after which the rules of CheckCompleteField can
 * be applied to the result.
 */
#include "base/utf8.h"
#include "composer/messages.h"
#include "composer/pageFonts/standardFonts.h"
#include "composer/resolve/checked.h"
#include "composer/values/names.h"
#include "composer/values/parseColor.h"

#include <algorithm>
#include <set>

namespace pagrino {
namespace {

// The comparison is exact, so an option "Red" does not match a value "red".
bool contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// Only an unset optional takes the other's value: an own false or an own 0 counts as given and
// stays.
template <class T> void keep(std::optional<T>& own, const std::optional<T>& other) {
  if (!own) {
    own = other;
  }
}

// Checks the keys in turn and returns the first error, so a label with a negative width and an
// unknown position reports the width.
Result<CheckedLabel> checkLabel(const FieldLabel& l, const ColorTable* colors,
                                const FontCatalogue* fonts) {
  CheckedLabel out;
  out.Value = l.Value;
  if (l.Width < 0) {
    return msg::NegativeFieldKey("width", l.Width);
  }
  out.Width = l.Width;
  if (!l.Align.empty()) {
    Result<HAlignment> a = ParseHorAlignment(l.Align);
    if (!a.ok()) {
      return a.error();
    }
    out.align = *a;
  }
  // The label is text of the page: any font that a text box takes.
  if (l.Font) {
    Result<CheckedFont> f = checkFont(*l.Font, colors, fonts);
    if (!f.ok()) {
      return f.error();
    }
    out.Font = std::move(*f);
  }
  // Case does not matter here. An empty position and "left" both leave out.pos at its default, and
  // the error keeps the spelling the user wrote.
  const std::string pos = LowerASCII(l.Pos);
  if (pos == "right") {
    out.pos = LabelPos::Right;
  } else if (pos == "top") {
    out.pos = LabelPos::Top;
  } else if (pos == "bottom") {
    out.pos = LabelPos::Bottom;
  } else if (!pos.empty() && pos != "left") {
    return msg::UnknownLabelPos(l.Pos);
  }
  // Gap is optional, so a gap of 0 is a given value and differs from no gap at all; only a given
  // one can be negative.
  if (l.Gap && *l.Gap < 0) {
    return msg::NegativeFieldKey("gap", *l.Gap);
  }
  out.gap = l.Gap;
  return out;
}

// A font of a widget: a standard font, its reference resolved when the page is drawn.
Result<CheckedFont> checkWidgetFont(const FontDescription& f, const ColorTable* colors,
                                    const FontCatalogue* fonts) {
  // An error of checkFont passes through unchanged. The test for a standard font lets two cases
  // by, a font with no name and a reference, because neither names a font yet that could be looked
  // up.
  Result<CheckedFont> out = checkFont(f, colors, fonts);
  if (out.ok() && !out->Name.empty() && !out->isReference() && !IsCoreFont(out->Name)) {
    return msg::FieldNotStandardFont(out->Name);
  }
  return out;
}

// The field lists in the order the kinds are checked and added to the form.
std::vector<const std::vector<Field>*> listsOf(const FieldLists& l) {
  // The pointers lead into l, which must outlive the returned vector. The order also decides which
  // error is reported first: a bad text field wins over a bad date field.
  return {&l.TextFields, &l.DateFields, &l.CheckBoxes, &l.RadioGroups, &l.ComboBoxes, &l.ListBoxes};
}

} // namespace

// The switch has no default, so a compiler can warn when a new kind is not handled; the last
// return serves values outside the enumerators. The views point to string literals and stay valid.
std::string_view FieldKindKey(FieldKind kind) {
  switch (kind) {
  case FieldKind::Text:
    return "textfield";
  case FieldKind::Date:
    return "datefield";
  case FieldKind::CheckBox:
    return "checkbox";
  case FieldKind::RadioGroup:
    return "radiobuttongroup";
  case FieldKind::ComboBox:
    return "combobox";
  case FieldKind::ListBox:
    return "listbox";
  }
  return "field";
}

// What this field gives wins, and the other only fills gaps. Zero numbers and empty strings or
// lists count as gaps, so a field cannot use them to clear a value of the other. Kind, ID, Name
// and Hide are not taken over.
void CheckedField::completeFrom(const CheckedField& other) {
  completePlacement(other);
  if (Width == 0) {
    Width = other.Width;
  }
  if (Height == 0) {
    Height = other.Height;
  }
  if (Value.empty()) {
    Value = other.Value;
  }
  // Lists are taken whole or not at all: own Values {"a"} against {"b", "c"} stay {"a"}. Buttons
  // and Options below follow the same rule.
  if (Values.empty()) {
    Values = other.Values;
  }
  keep(Checked, other.Checked);
  keep(Font, other.Font);
  keep(Label, other.Label);
  if (Tooltip.empty()) {
    Tooltip = other.Tooltip;
  }
  keep(Locked, other.Locked);
  keep(Required, other.Required);
  keep(Multiline, other.Multiline);
  keep(Editable, other.Editable);
  keep(Multi, other.Multi);
  if (MaxLen == 0) {
    MaxLen = other.MaxLen;
  }
  // A given border stays as it is, even if it has no width or color; its parts are not filled from
  // the other border.
  keep(Border, other.Border);
  keep(bgCol, other.bgCol);
  keep(Margin, other.Margin);
  if (Buttons.empty()) {
    Buttons = other.Buttons;
  }
  if (Options.empty()) {
    Options = other.Options;
  }
  keep(vertical, other.vertical);
  keep(align, other.align);
}

// Fills gaps by the rules of CheckedField::completeFrom. The group's name, its Hide flag and its
// list of fields are not taken from the other group.
void CheckedFieldGroup::completeFrom(const CheckedFieldGroup& other) {
  completePlacement(other);
  if (Width == 0) {
    Width = other.Width;
  }
  if (Height == 0) {
    Height = other.Height;
  }
  if (Title.empty()) {
    Title = other.Title;
  }
  keep(Font, other.Font);
  keep(Border, other.Border);
  keep(Padding, other.Padding);
  keep(bgCol, other.bgCol);
  keep(Margin, other.Margin);
}

// Judges each key by itself. Whether the keys agree, such as a value that must be one of the
// options, is left to CheckCompleteField, because a reference may still get the missing keys from
// a named field.
Result<CheckedField> CheckField(const Field& f, const ColorTable* colors,
                                const FontCatalogue* fonts) {
  CheckedField out;
  out.Kind = f.Kind;
  out.ID = f.ID;
  out.Name = f.Name;
  // A lone "$" is refused as a reference because no name follows it.
  if (f.Name == "$") {
    return msg::InvalidFieldReference(FieldKindKey(f.Kind));
  }
  // The fixed 0 is the rotation: a field's placement is checked without one.
  Result<CheckedPlacement> at = CheckPlacement(f.Position, f.Anchor, f.Dx, f.Dy, 0);
  if (!at.ok()) {
    return at.error();
  }
  // Assigns only the placement part of out, so the Kind, ID and Name set above survive.
  static_cast<CheckedPlacement&>(out) = *at;
  // MaxLen is cast to double so that the three pairs have one type, which the braced list needs.
  // The order sets the report: width -1 with height -2 names the width.
  for (auto [key, v] : {std::pair{"width", f.Width}, std::pair{"height", f.Height},
                        std::pair{"maxLen", static_cast<double>(f.MaxLen)}}) {
    if (v < 0) {
      return msg::NegativeFieldKey(key, v);
    }
  }
  out.Width = f.Width;
  out.Height = f.Height;
  out.MaxLen = f.MaxLen;
  out.Value = f.Value;
  out.Values = f.Values;
  out.Checked = f.Checked;
  if (f.Font) {
    Result<CheckedFont> font = checkWidgetFont(*f.Font, colors, fonts);
    if (!font.ok()) {
      return font.error();
    }
    out.Font = std::move(*font);
  }
  if (f.Label) {
    Result<CheckedLabel> l = checkLabel(*f.Label, colors, fonts);
    if (!l.ok()) {
      return l.error();
    }
    out.Label = std::move(*l);
  }
  out.Tooltip = f.Tooltip;
  out.Locked = f.Locked;
  out.Required = f.Required;
  out.Multiline = f.Multiline;
  out.Editable = f.Editable;
  out.Multi = f.Multi;
  if (f.Border) {
    Result<CheckedBorder> b = CheckBorder(*f.Border, colors);
    if (!b.ok()) {
      return b.error();
    }
    out.Border = *b;
  }
  // An Error tests true when something failed, so the branch is taken only on a bad color.
  if (Error e = ParseOptionalColor(f.BgCol, colors, out.bgCol)) {
    return e;
  }
  if (f.Margin) {
    Result<CheckedMargin> m = CheckMargin(*f.Margin);
    if (!m.ok()) {
      return m.error();
    }
    out.Margin = *m;
  }
  out.Hide = f.Hide;
  out.Buttons = f.Buttons;
  out.Options = f.Options;
  // Without an orientation, vertical is not assigned, which keeps "not given" apart from "hor"
  // when completeFrom runs.
  const std::string orient = LowerASCII(f.Orient);
  if (orient == "vert") {
    out.vertical = true;
  } else if (orient == "hor") {
    out.vertical = false;
  } else if (!orient.empty()) {
    return msg::UnknownOrient(f.Orient);
  }
  if (!f.Align.empty()) {
    Result<HAlignment> a = ParseHorAlignment(f.Align);
    if (!a.ok()) {
      return a.error();
    }
    out.align = *a;
  }
  return out;
}

// Expects a field whose keys are final, either given in full or already completed from a named
// one. An empty Error means that the field passed.
Error CheckCompleteField(const CheckedField& f, std::string_view dateLayout) {
  switch (f.Kind) {
  case FieldKind::Text:
    // The length is counted in code points, not bytes: "née" takes 4 bytes in UTF-8 but counts as
    // 3 and fits a MaxLen of 3. A MaxLen of 0 sets no limit.
    if (f.MaxLen > 0 && ToUTF32(f.Value).size() > static_cast<size_t>(f.MaxLen)) {
      return msg::FieldValueOverMaxLen(f.MaxLen);
    }
    break;
  case FieldKind::Date: {
    // The layout is needed even when the field has no value.
    if (dateLayout.empty()) {
      return msg::NoDateFormat();
    }
    // Only the success of the conversion matters here; the converted format itself is not used.
    Result<std::string> viewers = ViewerDateFormat(dateLayout);
    if (!viewers.ok()) {
      return viewers.error();
    }
    if (!f.Value.empty() && !MatchesDateLayout(f.Value, dateLayout)) {
      return msg::FieldDateNotMatching(f.Value, dateLayout);
    }
    break;
  }
  case FieldKind::CheckBox:
    break;
  case FieldKind::RadioGroup: {
    if (f.Buttons.empty()) {
      return msg::FieldRadioWithoutButtons();
    }
    // The set serves twice: a failed insert reveals a repeated label, and the filled set then
    // tells whether the value names a button.
    std::set<std::string> labels;
    for (const std::string& b : f.Buttons) {
      if (b.empty()) {
        return msg::FieldButtonLabelEmpty();
      }
      // Only this exact spelling is refused; "off" passes.
      if (b == "Off") {
        return msg::FieldButtonLabelOff();
      }
      if (!labels.insert(b).second) {
        return msg::FieldButtonLabelTwice(b);
      }
    }
    if (!f.Value.empty() && !labels.contains(f.Value)) {
      return msg::FieldRadioValueNotButton(f.Value);
    }
    break;
  }
  case FieldKind::ComboBox:
    // An editable box may hold text outside its options. An unset Editable counts as false, so the
    // value must then be an option.
    if (!f.Editable.value_or(false) && !f.Value.empty() && !contains(f.Options, f.Value)) {
      return msg::FieldValueNotOption(f.Value);
    }
    break;
  case FieldKind::ListBox:
    // An unset Multi allows one value at most. The selection is read from Values here, not from
    // Value.
    if (f.Values.size() > 1 && !f.Multi.value_or(false)) {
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

// Appends the checked fields to out without clearing it. On an error, the fields that passed
// before it stay in out.
Error CheckFieldLists(const FieldLists& lists, const ColorTable* colors, const FontCatalogue* fonts,
                      std::string_view dateLayout, bool placed, std::string_view where,
                      std::vector<CheckedField>& out) {
  for (const std::vector<Field>* list : listsOf(lists)) {
    for (size_t i = 0; i < list->size(); ++i) {
      // The position in the message starts at 1 and counts within one list, so the first date
      // field is number 1 even after three text fields.
      const Field& f = (*list)[i];
      // A named field goes by its name; a placed one by its id.
      const std::string place =
          msg::FieldPlace(where, FieldKindKey(f.Kind), i + 1, placed ? f.ID : f.Name);
      Result<CheckedField> c = CheckField(f, colors, fonts);
      if (!c.ok()) {
        return msg::InField(place, c.error());
      }
      if (placed) {
        // Both rules for the ID come before the reference test, so a field that refers to a named
        // one needs a valid ID of its own too.
        if (c->ID.empty()) {
          return msg::InField(place, msg::FieldWithoutID());
        }
        if (c->ID.find('.') != std::string::npos) {
          return msg::InField(place, msg::FormFieldIDWithPeriod(c->ID));
        }
        // A field that refers to a named one is complete once it is resolved.
        if (!c->isReference()) {
          if (Error e = CheckCompleteField(*c, dateLayout)) {
            return msg::InField(place, e);
          }
        }
      }
      out.push_back(std::move(*c));
    }
  }
  return {};
}

// Checks the group's own keys before its fields, so an error in the group hides errors in the
// fields.
Result<CheckedFieldGroup> CheckFieldGroup(const FieldGroup& g, const ColorTable* colors,
                                          const FontCatalogue* fonts, std::string_view dateLayout,
                                          bool placed, std::string_view where) {
  CheckedFieldGroup out;
  // Adds the place of the group to errors of its own keys.
  auto fail = [&](const Error& e) { return msg::InField(where, e); };
  out.Name = g.Name;
  if (g.Name == "$") {
    return fail(msg::InvalidFieldReference("fieldgroup"));
  }
  Result<CheckedPlacement> at = CheckPlacement(g.Position, g.Anchor, g.Dx, g.Dy, 0);
  if (!at.ok()) {
    return fail(at.error());
  }
  static_cast<CheckedPlacement&>(out) = *at;
  if (g.Width < 0 || g.Height < 0) {
    return fail(g.Width < 0 ? msg::NegativeFieldKey("width", g.Width)
                            : msg::NegativeFieldKey("height", g.Height));
  }
  out.Width = g.Width;
  out.Height = g.Height;
  out.Title = g.Title;
  if (g.Font) {
    // Uses checkFont, not checkWidgetFont, so the group's font is not limited to the standard
    // fonts.
    Result<CheckedFont> f = checkFont(*g.Font, colors, fonts);
    if (!f.ok()) {
      return fail(f.error());
    }
    out.Font = std::move(*f);
  }
  if (g.Border) {
    Result<CheckedBorder> b = CheckBorder(*g.Border, colors);
    if (!b.ok()) {
      return fail(b.error());
    }
    out.Border = *b;
  }
  if (g.Padding) {
    Result<CheckedMargin> p = CheckPadding(*g.Padding);
    if (!p.ok()) {
      return fail(p.error());
    }
    out.Padding = *p;
  }
  if (Error e = ParseOptionalColor(g.BgCol, colors, out.bgCol)) {
    return fail(e);
  }
  if (g.Margin) {
    Result<CheckedMargin> m = CheckMargin(*g.Margin);
    if (!m.ok()) {
      return fail(m.error());
    }
    out.Margin = *m;
  }
  out.Hide = g.Hide;
  // The group itself is passed as the FieldLists. An error from there already carries its place,
  // built from where, and is returned without fail so that the place is not added twice.
  if (Error e = CheckFieldLists(g, colors, fonts, dateLayout, placed, where, out.fields)) {
    return e;
  }
  return out;
}

} // namespace pagrino
