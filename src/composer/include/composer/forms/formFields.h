#pragma once

#include "base/error.h"
#include "composer/pageFonts/fontResources.h"
#include "composer/values/geometry.h"
#include "composer/values/simpleColor.h"
#include "pdf/document.h"

#include <optional>
#include <string>
#include <vector>

// Fillable form fields: the interactive form of the catalog, each field's dictionary with its
// widget annotations on their pages, and an appearance for every widget and state, so that a
// viewer which builds no appearances of its own shows the field as every other viewer does.
namespace pagrino {

enum class FieldKind { Text, Date, CheckBox, RadioGroup, ComboBox, ListBox };

// One button of a radio group: its own widget, on the group's page. The label is the state a
// viewer reports when the button is chosen.
struct RadioButton {
  std::string Label;
  Rectangle Rect;
};

// A field as placed on its page: positions resolved, inheritance applied.
struct FormField {
  FieldKind Kind = FieldKind::Text;
  std::string ID;    // the field's name in the form; unique in the document
  pdf::Ref Page;     // the page dictionary the widgets sit on
  Rectangle Rect;    // the widget in user space; a radio group's buttons have their own
  std::string Value; // the default: text, date, chosen button, combo value
  std::vector<std::string> Values;  // a list box's chosen options, one or several
  bool Checked = false;             // a check box's default
  std::vector<std::string> Options; // combo and list box
  std::vector<RadioButton> Buttons; // radio group
  bool Locked = false;              // read-only
  bool Required = false;
  bool Multiline = false;                   // text
  int MaxLen = 0;                           // text: 0 for no limit
  bool Editable = false;                    // combo box: the user may type a value of their own
  bool Multi = false;                       // list box: several options may be chosen
  HAlignment Align = HAlignment::AlignLeft; // text, date, combo
  std::string FontName = "Helvetica";       // one of the 14 standard fonts
  int FontSize = 12;
  SimpleColor FontCol = Black;
  double BorderWidth = 1; // 0 for no border
  std::optional<SimpleColor> BorderCol = Black;
  std::optional<SimpleColor> BgCol;
  std::string Tooltip;
  // A date field's layout, in the syntax of the settings' date format ("%Y-%m-%d").
  std::string DateFormat = "%Y-%m-%d";
};

// Checks the fields as a whole (ids unique, values among buttons and options, standard fonts,
// date defaults) against the document they go into. Changes nothing.
[[nodiscard]] Error CheckFormFields(const pdf::Document& doc, const std::vector<FormField>& fields);

// Checks the fields, then adds them: field dictionaries, widgets in their pages' Annots,
// appearance streams, and the AcroForm entry of the catalog. The font objects of standard
// fonts that docFm already binds are shared. Nothing is added when a check fails; an empty
// list adds nothing. A failure after the checks (compression) leaves a document to drop, as
// every failure of making page objects does.
[[nodiscard]] Error AddFormFields(pdf::Document& doc, const std::vector<FormField>& fields,
                                  const FontMap& docFm);

// A text as a PDF text string: PDFDocEncoding (a literal string, escaped) where that encoding
// has every character, else UTF-16BE with its byte order mark (a hexadecimal string).
pdf::Object PdfTextString(std::string_view utf8);

// The viewers' form of a date layout ("%d/%m/%Y" gives "dd/mm/yyyy"), or why it has none.
Result<std::string> ViewerDateFormat(std::string_view layout);
// True when the text is a date in the layout: each field of the right width and range, the
// day within its month.
bool MatchesDateLayout(std::string_view text, std::string_view layout);

} // namespace pagrino
