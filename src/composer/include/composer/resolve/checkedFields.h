#pragma once

#include "base/error.h"
#include "composer/forms/formFields.h"
#include "composer/model/fields.h"
#include "composer/resolve/checkedFont.h"
#include "composer/resolve/checkedShapes.h"
#include "composer/resolve/placement.h"
#include "composer/values/geometry.h"
#include "composer/values/parseColor.h"
#include "composer/values/simpleColor.h"
#include "fonts/catalogue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The checks of form fields and field groups, and their checked values.
namespace pagrino {

enum class LabelPos { Left, Right, Top, Bottom };

struct CheckedLabel {
  std::string Value;
  double Width = 0;
  HAlignment align = HAlignment::AlignLeft;
  std::optional<CheckedFont> Font; // completed from the field's font when drawn
  LabelPos pos = LabelPos::Left;
  std::optional<double> gap;
};

struct CheckedField : CheckedPlacement {
  FieldKind Kind = FieldKind::Text;
  std::string ID;
  std::string Name; // "$" and a named field, or a named field's own name
  double Width = 0, Height = 0;
  std::string Value;
  std::vector<std::string> Values;
  std::optional<bool> Checked;
  std::optional<CheckedFont> Font;
  std::optional<CheckedLabel> Label;
  std::string Tooltip;
  std::optional<bool> Locked, Required, Multiline, Editable, Multi;
  int MaxLen = 0;
  std::optional<CheckedBorder> Border;
  std::optional<SimpleColor> bgCol;
  std::optional<CheckedMargin> Margin;
  bool Hide = false;
  std::vector<std::string> Buttons, Options;
  std::optional<bool> vertical; // a radio group's "orient"
  std::optional<HAlignment> align;

  bool isReference() const { return !Name.empty() && Name[0] == '$'; }
  // Takes the unset keys of a named field of the same kind; the id stays its own.
  void completeFrom(const CheckedField& other);
};

struct CheckedFieldGroup : CheckedPlacement {
  std::string Name; // "$" and a named field group
  double Width = 0, Height = 0;
  std::string Title;
  std::optional<CheckedFont> Font;
  std::optional<CheckedBorder> Border;
  std::optional<CheckedMargin> Padding;
  std::optional<SimpleColor> bgCol;
  std::optional<CheckedMargin> Margin;
  bool Hide = false;
  std::vector<CheckedField> fields; // the kinds in the order of FieldLists, each in list order

  bool isReference() const { return !Name.empty() && Name[0] == '$'; }
  // Takes the unset frame keys of a named group (title, font, border, padding, background,
  // position, size, margin); the fields stay its own.
  void completeFrom(const CheckedFieldGroup& other);
};

// The key of a kind's list: "textfield", "datefield", "checkbox", "radiobuttongroup",
// "combobox", "listbox".
std::string_view FieldKindKey(FieldKind kind);

// A field's keys as read: names, colours, fonts, sizes, placement. A field that refers to a
// named one need not be complete.
[[nodiscard]] Result<CheckedField> CheckField(const Field& f, const ColorTable* colors,
                                              const FontCatalogue* fonts);
// What a complete field (its own keys, or completed from a named field) must hold: buttons
// with labels and the value among them, values among the options, a text within maxLen, a
// date default in the date layout.
[[nodiscard]] Error CheckCompleteField(const CheckedField& f, std::string_view dateLayout);
// A field group's keys and its fields'; placed says whether the group is drawn (an entry of a
// content's list) rather than named: placed fields need an id and, unless they refer to named
// ones, must be complete. where names the group in failures ("page 1, fieldgroup 2").
[[nodiscard]] Result<CheckedFieldGroup>
CheckFieldGroup(const FieldGroup& g, const ColorTable* colors, const FontCatalogue* fonts,
                std::string_view dateLayout, bool placed, std::string_view where);
// The field lists of a content or of a group, each field checked and, when placed, its id given.
[[nodiscard]] Error CheckFieldLists(const FieldLists& lists, const ColorTable* colors,
                                    const FontCatalogue* fonts, std::string_view dateLayout,
                                    bool placed, std::string_view where,
                                    std::vector<CheckedField>& out);

} // namespace pagrino
