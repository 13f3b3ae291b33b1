#pragma once

#include "composer/forms/formFields.h"
#include "composer/model/fontDescription.h"
#include "composer/model/frame.h"
#include "composer/model/margin.h"

#include <optional>
#include <string>
#include <vector>

namespace pagrino {

// The text beside a form field, as read: a field's "label".
struct FieldLabel {
  std::string Value; // placeholders as in text boxes
  double Width = 0;  // 0: the text's own width (left, right) or the field's (top, bottom)
  std::string Align;
  std::optional<FontDescription> Font;
  std::string Pos; // "left" (when empty), "right", "top" or "bottom"
  std::optional<double> Gap;
};

// A fillable field, as read: an entry of a content's (or a field group's) "textfield",
// "datefield", "checkbox", "radiobuttongroup", "combobox" or "listbox". The kind is the list it
// stands in; the keys that its kind does not read stay empty.
struct Field {
  FieldKind Kind = FieldKind::Text;
  std::string ID;
  std::string Name; // "$" and a named field; in a named field group, the field's own name
  std::vector<double> Position; // "pos": the corner nearest the origin corner
  std::string Anchor;
  double Dx = 0, Dy = 0;
  double Width = 0, Height = 0;    // 0: the kind's default
  std::string Value;               // text, date, radio group, combo box; empty when not given
  std::vector<std::string> Values; // list box: one or several
  std::optional<bool> Checked;     // check box: "value"
  std::optional<FontDescription> Font;
  std::optional<FieldLabel> Label;
  std::string Tooltip;
  // Flags that a field may set to false against a named field's true.
  std::optional<bool> Locked, Required, Multiline, Editable, Multi;
  int MaxLen = 0;
  std::optional<pagrino::Border> Border;
  std::string BgCol;
  std::optional<pagrino::Margin> Margin;
  bool Hide = false;
  std::vector<std::string> Buttons; // radio group
  std::vector<std::string> Options; // combo and list box
  std::string Orient;               // radio group: "hor" (when empty) or "vert"
  std::string Align;                // text, date, combo box
};

// The field lists of a content or of a field group, one per kind.
struct FieldLists {
  std::vector<Field> TextFields;  // "textfield"
  std::vector<Field> DateFields;  // "datefield"
  std::vector<Field> CheckBoxes;  // "checkbox"
  std::vector<Field> RadioGroups; // "radiobuttongroup"
  std::vector<Field> ComboBoxes;  // "combobox"
  std::vector<Field> ListBoxes;   // "listbox"
};

// A titled frame around the fields it lists, as read: an entry of a content's "fieldgroup" or
// of a "fieldgroups" table. A named group's fields are never drawn: they are the named fields
// that fields refer to.
struct FieldGroup : FieldLists {
  std::string Name; // "$" and a named field group
  std::vector<double> Position;
  std::string Anchor;
  double Dx = 0, Dy = 0;
  double Width = 0, Height = 0; // 0: what its fields take
  std::string Title;
  std::optional<FontDescription> Font; // the title's
  std::optional<pagrino::Border> Border;
  std::optional<pagrino::Padding> Padding;
  std::string BgCol;
  std::optional<pagrino::Margin> Margin;
  bool Hide = false;
};

} // namespace pagrino
